#pragma once

class QFocusEvent;

// What a CNavigationTree tells its owner: its own focus changes, so that the owner can switch the
// item commands on or off. The main window is the owner of the navigation tree; the disk page of
// its list.
class INavigationTreeBack
{
public:
    virtual void focusInEvent(QFocusEvent* event) = 0;
    virtual void focusOutEvent(QFocusEvent* event) = 0;

protected:
    ~INavigationTreeBack() = default;
};
