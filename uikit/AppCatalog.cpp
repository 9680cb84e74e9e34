/*
 * Creates the process-wide catalogue object and the engine over it, and turns the state in which
 * the catalogue file was opened into text for the user. createCatalog() reads basePath, so the
 * data folder has to be settled before it runs, and both globals are null until then. The problem
 * texts build on one another: the cause, the cause with its outcome, then the same text for the
 * current read-only catalogue. An empty string travels up that chain unchanged and means there is
 * nothing to report.
 */
#include "uikit/AppCatalog.h"

#include "engine/Engine.h"
#include "storage/Base.h"
#include "uikit/AppConfig.h"

#include <QCoreApplication>
#include <QDir>

vdBase::Base* catalog = nullptr;
vdEngine::IEngine* engine = nullptr;

// The engine's interface does not own; this does. Kept to the end of the process on purpose: Exit
// ends it without tearing anything down.
static vdEngine::Engine* ownedEngine = nullptr;

// On the first call both pointers are null and the deletes do nothing. After a later call,
// pointers and references taken from the earlier pair dangle, so callers have to read the globals
// again.
int createCatalog(bool readOnly)
{
    // A second start in one process (the tests) replaces the pair; the engine goes first, it uses the
    // catalogue.
    delete ownedEngine;
    delete catalog;
    catalog = new vdBase::Base(basePath,
                               readOnly ? vdBase::Base::Access::ReadOnly : vdBase::Base::Access::ReadWrite);
    ownedEngine = new vdEngine::Engine(*catalog);
    // Callers see only the interface. Deleting goes through ownedEngine, which has the concrete
    // type, so it does not depend on a virtual destructor in IEngine.
    engine = ownedEngine;
    return 0;
}

// The third argument of translate() is the disambiguation, part of the key by which a translation
// is looked up, not a fallback text. Without a matching translation the English wording is
// returned.
QString catalogProblemCause(const vdBase::Base& base)
{
    using State = vdBase::Base::OpenState;
    const QString file = QDir::toNativeSeparators(base.catalogPath());
    const QString problem = base.openProblem();
    QString what;
    // There is no default branch: a state added to the enum without a case here would leave the
    // text empty, and the callers would take the catalogue for healthy.
    switch (base.openState()) {
    case State::Healthy:
        return QString();
    case State::CannotOpen:
        // The two-argument arg() fills both places in one pass. With chained calls, a folder named
        // "a%2b" would have its own "%2" replaced by the problem.
        what = QCoreApplication::translate("Startup", "The catalogue file %1 cannot be opened: %2.",
                                           "Файл каталога %1 не удаётся открыть: %2.")
                   .arg(file, problem);
        break;
    case State::NotADatabase:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 is not a database.",
                                           "Файл каталога %1 не является базой данных.")
                   .arg(file);
        break;
    case State::Unreadable:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 cannot be read: %2.",
                                           "Файл каталога %1 не читается: %2.")
                   .arg(file, problem);
        break;
    case State::Damaged:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 is damaged: %2.",
                                           "Файл каталога %1 повреждён: %2.")
                   .arg(file, problem);
        break;
    // Here and for a missing column the problem is set in quotes as a name, not appended as an
    // explanation.
    case State::MissingTable:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 has no table \"%2\".",
                                           "В файле каталога %1 нет таблицы \"%2\".")
                   .arg(file, problem);
        break;
    case State::MissingColumn:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 has no column \"%2\".",
                                           "В файле каталога %1 нет столбца \"%2\".")
                   .arg(file, problem);
        break;
    case State::WriteProtected:
        what =
            QCoreApplication::translate("Startup", "The catalogue file %1 or its folder cannot be written.",
                                        "Файл каталога %1 или его папка защищены от записи.")
                .arg(file);
        break;
    case State::NotRegularFile:
        what = QCoreApplication::translate("Startup", "The catalogue file %1 is not a regular file.",
                                           "Файл каталога %1 не является обычным файлом.")
                   .arg(file);
        break;
    case State::Empty:
        what = QCoreApplication::translate(
                   "Startup", "The catalogue file %1 is missing or empty: it holds no catalogue.",
                   "Файл каталога %1 отсутствует или пуст: каталога в нём нет.")
                   .arg(file);
        break;
    }
    return what;
}

QString catalogProblemText(const vdBase::Base& base)
{
    const QString what = catalogProblemCause(base);
    if (what.isEmpty())
        return what;
    // Readability alone picks the outcome: a damaged file that can still be read is shown
    // read-only, while one that cannot be read ends in the stopping text.
    const QString outcome =
        base.isReadable()
            ? QCoreApplication::translate(
                  "Startup",
                  "Verdalo shows what it could read, read-only: nothing can be added, "
                  "changed, moved or deleted, and the file is left as it is.",
                  "Verdalo показывает то, что удалось прочитать, только для чтения: "
                  "ничего нельзя добавить, изменить, перенести или удалить, а файл "
                  "остаётся без изменений.")
            : QCoreApplication::translate(
                  "Startup", "Verdalo can show nothing of it and stops; the file is left as it is.",
                  "Verdalo не может ничего из него показать и завершает работу; файл "
                  "оставлен без изменений.");
    return what + QStringLiteral("\n\n") + outcome;
}

QString readOnlyText()
{
    return QCoreApplication::translate("Startup", "Read-only catalogue", "Каталог только для чтения");
}

QString catalogueRefusalText()
{
    // The null test lets this be called before createCatalog(); the answer is then empty.
    return catalog && catalog->isReadOnly() ? catalogProblemText(*catalog) : QString();
}
