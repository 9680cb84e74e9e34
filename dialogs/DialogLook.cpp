/*
 * Gives dialogs a common look and behaviour through small helpers for fields, buttons, pictures,
 * window setup, file export and writer progress. A dialog calls prepare() before it is shown,
 * hands its grid to addGridAndStatusBar(), and calls present() once its content is laid out,
 * because the fitted size depends on that content. The helpers keep no state between calls; the
 * widgets they create belong to the parent passed in. exportList() leaves the writing to its
 * caller's function, which can use writeWholeFile() to replace the target as a whole.
 */
#include "dialogs/DialogLook.h"

#include "engine/IDiskWriter.h"
#include "uikit/AppCatalog.h"
#include "uikit/IconSet.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace dialogLook {

namespace {

// Ctrl+Tab types the tab that Tab no longer types in a comment field.
class TabTyper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Both event types arrive as a QKeyEvent, which the cast below relies on. Qt sends
        // ShortcutOverride ahead of the key press, and an accepted one comes back as an ordinary
        // KeyPress.
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The modifiers have to be Ctrl alone, so Ctrl+Shift+Tab keeps its usual meaning.
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::ControlModifier)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Keeps Ctrl+Tab from any shortcut of the window while the field has the focus.
            event->accept();
            return true;
        }
        if (auto* edit = qobject_cast<QTextEdit*>(watched); edit && !edit->isReadOnly())
            edit->insertPlainText(QStringLiteral("\t"));
        // The key is swallowed for a read-only field too, where no tab is inserted.
        return true;
    }
};

} // namespace

QFrame* makeLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QLineEdit* makeReadOnlyField(QWidget* parent, const QString& text)
{
    auto* field = new QLineEdit(text, parent);
    field->setReadOnly(true);
    field->setFrame(false);
    QPalette palette = field->palette();
    // The field takes the window's colour as its background and, without a frame, looks like a
    // label whose text can still be selected and copied.
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    // Long values are read from their start, not from where the last edit left the cursor.
    field->setCursorPosition(0);
    return field;
}

// setText() leaves the cursor at the end, which would scroll a long path to its tail; moving it to
// 0 shows the beginning again.
void setFieldText(QLineEdit* field, const QString& text)
{
    field->setText(text);
    field->setCursorPosition(0);
}

QPushButton* makeButton(const QString& text, int width, int height, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // Never narrower than the text needs: translations are often longer than the English.
    button->setFixedSize(std::max(width, button->sizeHint().width()), height);
    return button;
}

void showWriteFailure(QWidget* dialog, const QString& text)
{
    // With a read-only catalogue every write fails for the same reason: the user reads it here.
    const QString why = catalogueRefusalText();
    QMessageBox::warning(dialog, dialog->windowTitle(),
                         why.isEmpty() ? text : text + QStringLiteral("\n\n") + why);
}

void exportList(QWidget* dialog, QStatusBar* status, const QString& title, const QString& suggested,
                const std::function<bool(const QString& path, QString* error)>& write)
{
    const QString path = QFileDialog::getSaveFileName(
        dialog, title, suggested,
        QCoreApplication::translate("dialogLook", "CSV files (*.csv)", "Файлы CSV (*.csv)"));
    // An empty path means the user cancelled: nothing is written and nothing is reported.
    if (path.isEmpty())
        return;
    QString error;
    // `write` has to fill `error` when it returns false, because the text goes straight into the
    // warning.
    if (write(path, &error))
        status->showMessage(QCoreApplication::translate("dialogLook", "The list has been written to %1",
                                                        "Список записан в %1")
                                .arg(path));
    else
        QMessageBox::warning(
            dialog, dialog->windowTitle(),
            QCoreApplication::translate("dialogLook", "Could not write %1: %2", "Не удалось записать %1: %2")
                .arg(path, error));
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place only in commit(), so a failure at
    // any of the three steps leaves an existing file as it was. A short write counts as a failure
    // too. `error` is set only on failure and must not be null.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QLabel* labelField(QLabel* label, QWidget* field)
{
    label->setBuddy(field);
    // The name is taken once, so a label text changed later does not reach the field's accessible
    // name.
    field->setAccessibleName(label->text().trimmed());
    return label;
}

QTextEdit* makeCommentEdit(QWidget* parent)
{
    auto* edit = new QTextEdit(parent);
    edit->setAcceptRichText(false);
    edit->setTabChangesFocus(true);
    // The field is the filter's parent, so both are deleted together.
    edit->installEventFilter(new TabTyper(edit));
    return edit;
}

QString plainTextOf(const QTextEdit* edit)
{
    // toPlainText() would turn non-breaking spaces into ordinary ones; the raw text keeps them,
    // and only the paragraph and line separators have to be made into newlines here.
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

QLabel* makePicture(const QString& resource, int size, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Through QIcon, which picks the double-size rendering on a scaled display. Scaled, not just
    // limited: a 16-pixel picture is also shown at 32 where the layout asks.
    const qreal ratio = label->devicePixelRatioF();
    QPixmap picture = resourcePicture(resource).pixmap(QSize(size, size), ratio);
    if (!picture.isNull() && picture.deviceIndependentSize().toSize() != QSize(size, size)) {
        // The target is in device pixels: a 16-pixel picture asked for at 32 on a screen with
        // ratio 2 is scaled to 64, and the ratio set next makes it count as 32 again. A picture
        // that is not square keeps its proportions and stays smaller on one side.
        picture = picture.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    label->setPixmap(picture);
    return label;
}

void prepare(QDialog* dialog)
{
    dialog->setModal(true);
    // Changing the window flags hides a visible window, so this belongs before the dialog is
    // shown.
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
}

QSize fittedSize(const QSize& wanted, const QSize& minimum, const QSize& available)
{
    const QSize room(available.width(), available.height() - titleBarRoom);
    // The order decides who wins: the size first grows to the minimum, then is cut to the room, so
    // a small screen overrules the minimum. Wanted 760 by 520 with a minimum of 800 by 400 gives
    // 800 by 520 where there is room for it.
    return wanted.expandedTo(minimum).boundedTo(room);
}

void present(QDialog* dialog)
{
    // Without a screen the dialog keeps the size it has.
    if (const QScreen* screen = dialog->screen())
        dialog->resize(
            fittedSize(dialog->size(), dialog->minimumSizeHint(), screen->availableGeometry().size()));
    dialog->raise();
    dialog->activateWindow();
    dialog->setFocus();
}

QStatusBar* addGridAndStatusBar(QDialog* dialog, QGridLayout* grid)
{
    auto* status = new QStatusBar(dialog);
    status->setSizeGripEnabled(false);
    auto* outer = new QVBoxLayout(dialog);
    // No margins here, so the status bar reaches the window's edges while the grid keeps its own
    // margins.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(grid);
    outer->addWidget(status);
    return status;
}

void startWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a writer with no rows gets 0
    // to 1.
    bar->setRange(0, std::max(1, writer.totalRows()));
    bar->setValue(0);
}

void showWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer)
{
    // QProgressBar ignores a value beyond its range, so a count above the announced total is
    // capped: 120 rows of 100 show a full bar. startWriterProgress() has to have set the range
    // before.
    bar->setValue(std::min(writer.rowsWritten(), bar->maximum()));
}

} // namespace dialogLook
