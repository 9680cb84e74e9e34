// The Export commands of the File menu: a disk page's folder, a whole disk or the search results as
// a CSV file, written on a worker thread.
#include "shell/MainWindow.h"

#include "engine/CsvExporter.h"
#include "engine/IEngine.h"
#include "storage/Base.h"
#include "uikit/AppCatalog.h"
#include "uikit/AppConfig.h"
#include "uikit/ItemRoles.h"
#include "views/CDiskPage.h"
#include "views/CSearchPage.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>

#include <memory>

namespace {

// The search hits of the list, in the list's order; hits on deleted disks are left out. Their
// rows are built by the export's thread.
QList<vdEngine::CsvHit> searchResultHits(const SearchResultsModel* results)
{
    QList<vdEngine::CsvHit> hits;
    // The row count is only an upper limit, since the loop below may skip hits; reserving it
    // avoids growing the list on a long result.
    hits.reserve(results->rowCount());
    for (int i = 0; i < results->rowCount(); ++i) {
        const SearchResultsModel::Hit& hit = results->hitAt(i);
        // The null test comes first, so the engine is asked only about a disk the hit really has.
        if (!hit.disk || engine->isDiskRemoved(hit.disk))
            continue;
        hits.append({hit.disk, hit.item});
    }
    return hits;
}

} // namespace

// Called from buildMenus(). The entries are created without text; retranslateExportMenu() names
// them, so it can run only after this.
void MainWindow::buildExportMenu(QMenu* file)
{
    m_exportMenu = file->addMenu(QString());
    for (int scope = 0; scope < ExportScopeCount; ++scope) {
        QAction* action = m_exportMenu->addAction(QString());
        // The scope is captured by value: the loop variable is gone by the time the action fires.
        connect(action, &QAction::triggered, this, [this, scope] { onCommand_export(ExportScope(scope)); });
        m_exportActions[size_t(scope)] = action;
    }
    m_exportMenu->addSeparator();
    m_exportDetails = m_exportMenu->addAction(QString());
    m_exportDetails->setCheckable(true);
    // Set before the toggled handler is connected, so restoring the stored tick does not write the
    // settings again.
    m_exportDetails->setChecked(exportDetails);
    connect(m_exportDetails, &QAction::toggled, this, [this](bool on) {
        if (!saveExportDetails(on))
            setStatusText(tr("The settings cannot be saved in %1: the tick holds until the program ends",
                             "Настройки не удаётся сохранить в %1: отметка действует до конца работы "
                             "программы")
                              .arg(QDir::toNativeSeparators(dataPath + QStringLiteral("Verdalo.ini"))));
    });
    // What can be exported follows the page shown; the menu looks when it opens.
    connect(m_exportMenu, &QMenu::aboutToShow, this, [this] {
        // The enabled state is as old as the last opening of the menu, which is why
        // onCommand_export() and exportToCsv() ask canExport() again.
        for (int scope = 0; scope < ExportScopeCount; ++scope)
            m_exportActions[size_t(scope)]->setEnabled(canExport(ExportScope(scope)));
    });
}

void MainWindow::retranslateExportMenu()
{
    m_exportMenu->setTitle(tr("&Export to CSV", "&Экспорт в CSV"));
    m_exportActions[ExportFolder]->setText(tr("&Folder...", "&Папка..."));
    m_exportActions[ExportFolderTree]->setText(tr("Folder with &Sub-folders...", "Папка с п&одпапками..."));
    m_exportActions[ExportDisk]->setText(tr("&Whole Disk...", "&Весь диск..."));
    m_exportActions[ExportSearchResults]->setText(tr("Search &Results...", "&Результаты поиска..."));
    m_exportDetails->setText(
        tr("With &Media Details (disk and folders)", "Со сведениями о &медиа (диск и папки)"));
}

// Pages are compared by their index in the stack: 1 is the search page, 4 the disk page. A running
// search cannot be exported, as its results are still changing.
bool MainWindow::canExport(ExportScope scope) const
{
    if (scope == ExportSearchResults)
        return m_currentPage == 1 && !m_searchPage->isSearching() && m_searchPage->results()->rowCount() > 0;
    vdEngine::IDiskItem* disk = m_diskPage->currentDisk();
    // The disk is tested for null before the engine is asked whether it was removed.
    return m_currentPage == 4 && disk && !engine->isDiskRemoved(disk);
}

// Only chooses the file; the writing is left to exportToCsv(). The suggested name is the disk's,
// with the folder's added when one is open: disk "Photos" with folder "2019" gives "Photos -
// 2019.csv".
void MainWindow::onCommand_export(ExportScope scope)
{
    if (!canExport(scope))
        return;
    QString suggested = tr("Search results", "Результаты поиска");
    if (scope != ExportSearchResults) {
        vdEngine::IDiskItem* disk = m_diskPage->currentDisk();
        suggested = disk->name();
        const int folderId = m_diskPage->currentFolder();
        // Folder -1 is the root of the disk, which has no name of its own, so the disk's name
        // stands alone.
        if (scope != ExportDisk && folderId != -1) {
            if (vdEngine::IFolderItem* folder = engine->folderAt(disk, folderId))
                suggested += QStringLiteral(" - ") + folder->name();
        }
    }
    // A name may hold characters a file name cannot.
    suggested.replace(QLatin1Char('/'), QLatin1Char('_'));
    QFileDialog dialog(this, tr("Export to CSV", "Экспорт в CSV"), QDir::homePath(),
                       tr("CSV files (*.csv);;All files (*)", "Файлы CSV (*.csv);;Все файлы (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggested + QStringLiteral(".csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportToCsv(scope, dialog.selectedFiles().first());
}

// Returns true only when the file was written; a refused, cancelled or failed export gives false.
// It blocks its caller in a local event loop while the window goes on painting.
bool MainWindow::exportToCsv(ExportScope scope, const QString& filePath)
{
    if (!canExport(scope))
        return false;
    auto exporter = std::make_unique<vdEngine::CsvExporter>(*catalog, filePath);
    if (scope == ExportSearchResults) {
        // The hits are gathered here, on the window's thread, before the worker starts.
        exporter->setHits(engine, searchResultHits(m_searchPage->results()));
    } else {
        // ExportDisk passes -1 with sub-folders, ExportFolderTree the open folder with
        // sub-folders, ExportFolder the open folder without them.
        const int folderId = scope == ExportDisk ? -1 : m_diskPage->currentFolder();
        vdEngine::CsvDiskPart part =
            vdEngine::CsvExport::diskPart(m_diskPage->currentDisk(), folderId, scope != ExportFolder);
        part.details = exportDetails;
        exporter->setDiskPart(part);
    }

    // Modal from the start: nothing the export reads may change while it runs.
    QProgressDialog progress(tr("Exporting to %1", "Экспорт в %1").arg(QDir::toNativeSeparators(filePath)),
                             tr("Cancel", "Отменить"), 0, 100, this);
    progress.setWindowModality(Qt::WindowModal);
    // Reaching 100 must neither hide nor reset the box: the export is over only when
    // finishFromExport arrives.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    bool written = false;
    QEventLoop loop;
    // All connections are made before start(), so even a very short export cannot finish unheard
    // and leave the loop running.
    connect(exporter.get(), &vdEngine::CsvExporter::progressFromExport, &progress,
            &QProgressDialog::setValue);
    // The loop is the context object, so a signal raised on the worker is delivered on this
    // thread, where the flag can be set without a lock.
    connect(exporter.get(), &vdEngine::CsvExporter::finishFromExport, &loop, [&](bool ok) {
        written = ok;
        loop.quit();
    });
    // Cancel only passes the request on. The loop keeps running until the worker reports its end.
    connect(&progress, &QProgressDialog::canceled, &loop, [&exporter] { exporter->cancel(); });
    exporter->start();
    loop.exec();
    // The finish signal can arrive while the thread is still winding down; the exporter must
    // outlive it.
    exporter->wait();
    // Read before the box closes: closing it counts as Cancel.
    const bool cancelled = exporter->isCancelled();
    progress.close();

    // Success is tested before cancellation: a Cancel pressed too late to stop the writing still
    // reports the finished file.
    if (written) {
        setStatusText(tr("Exported to %1", "Экспортировано в %1").arg(QDir::toNativeSeparators(filePath)));
        return true;
    }
    if (cancelled) {
        setStatusText(tr("Export canceled", "Экспорт отменён"));
        return false;
    }
    QMessageBox::warning(this, QStringLiteral("Verdalo"),
                         tr("The list could not be written to %1.", "Не удалось записать список в %1.")
                             .arg(QDir::toNativeSeparators(filePath)));
    return false;
}
