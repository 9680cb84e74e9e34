#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QGridLayout;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTextEdit;
class QWidget;

// The pieces every dialog builds the same way. GUI thread only.
namespace vdEngine {
class IDiskWriter;
}

namespace dialogLook {

// A sunken horizontal separator line.
QFrame* makeLine(QWidget* parent);
// A read-only, frameless line whose base is the window colour: reads as a label, can be selected
// and copied.
QLineEdit* makeReadOnlyField(QWidget* parent, const QString& text = QString());
// Sets a read-only field's text and shows its start.
void setFieldText(QLineEdit* field, const QString& text);
// A push button of a fixed height and at least the given width (wider when its text needs it).
QPushButton* makeButton(const QString& text, int width, int height, QWidget* parent);
// Tells the user that the catalogue refused a write; the dialog stays open with its input.
void showWriteFailure(QWidget* dialog, const QString& text);
// Asks where to save a list as CSV, offering the file name `suggested`, and has `write` write it
// there (false with the reason); the status bar says where it went, a message box why it did not.
void exportList(QWidget* dialog, QStatusBar* status, const QString& title, const QString& suggested,
                const std::function<bool(const QString& path, QString* error)>& write);
// Writes `bytes` as the whole file at `path`: it appears whole or not at all. False with the reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);
// Gives `field` its label's text as accessible name and makes the label point at it; returns the
// label.
QLabel* labelField(QLabel* label, QWidget* field);
// A plain-text editor for a comment or a note. Tab moves on to the next control, as in every other
// field of a dialog; Ctrl+Tab types a tab.
QTextEdit* makeCommentEdit(QWidget* parent);
// The text of a plain-text editor as typed: unlike toPlainText, non-breaking spaces stay.
QString plainTextOf(const QTextEdit* edit);
// A label showing a resource picture at size by size pixels.
QLabel* makePicture(const QString& resource, int size, QWidget* parent);
// Lays the dialog out as its grid above a status bar without size grip, edge to edge; the status bar.
QStatusBar* addGridAndStatusBar(QDialog* dialog, QGridLayout* grid);
// The save's bar: from 0 to the writer's rows, then following the rows written.
void startWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer);
void showWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer);
// Gives up a worker thread (scanner, lister, writer): nothing it still reports reaches `receiver`,
// its run is told to stop and waited for, then it is deleted. Nothing happens without a worker.
template <class Worker> void releaseWorker(std::unique_ptr<Worker>& worker, QObject* receiver)
{
    if (!worker)
        return;
    worker->disconnect(receiver);
    worker->cancel();
    worker->wait();
    worker.reset();
}
// Makes the dialog a modal tool window.
void prepare(QDialog* dialog);
// Logical pixels left above a window for the window manager's title bar and frame.
constexpr int titleBarRoom = 32;
// The size a dialog takes on a screen with `available` room: what it asked for, but never more
// than the room (less the title bar, so the title bar stays on the screen to be dragged), and never
// less than its layout needs while that fits.
QSize fittedSize(const QSize& wanted, const QSize& minimum, const QSize& available);
// Raises and activates the dialog and gives it the focus, its size fitted to its screen: the last
// step of every construction.
void present(QDialog* dialog);

} // namespace dialogLook
