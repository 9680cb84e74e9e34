// The Verify Disk command: every file of a stored disk's folder or medium read again and compared
// with the catalogue; nothing is written.
#include "shell/MainWindow.h"

#include "acquisition/MountedMedia.h"
#include "dialogs/CVerifyDiskDlg.h"
#include "engine/IDiskItem.h"
#include "platform/MountTable.h"

#include <QStatusBar>

void MainWindow::onCommand_verifyDisk()
{
    vdEngine::IDiskItem* disk = commandDisk();
    if (!disk) {
        statusBar()->showMessage(tr("Choose a disk to verify first", "Сначала выберите диск для проверки"),
                                 5000);
        return;
    }
    // Read where an update would: the disk's folder, or its medium wherever it is mounted now.
    QString path = mountedMedia::sourceOf(disk->sourcePath(), disk->serial(), disk->label(),
                                          vdPlatform::MountTable::read());
    if (path.isEmpty())
        path = disk->sourcePath();
    CVerifyDiskDlg dialog(disk, path, this);
    dialog.exec();
}
