/*
 * Makes the engine's item pointers known to Qt's type system by name.
 */
#include "uikit/ItemRoles.h"

void ItemRoles::registerMetaTypes()
{
    qRegisterMetaType<vdEngine::IGroupItem*>("IGroupItem*");
    qRegisterMetaType<vdEngine::IDiskItem*>("IDiskItem*");
    qRegisterMetaType<vdEngine::IViewItem*>("IViewItem*");
}
