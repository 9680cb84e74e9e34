#include "dialogs/DialogLook.h"

#include "engine/IDiskWriter.h"
#include "uikit/AppCatalog.h"
#include "uikit/IconSet.h"

#include <algorithm>

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace dialogLook {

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
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
    // Long values are read from their start, not from where the last edit left the cursor.
    field->setCursorPosition(0);
    return field;
}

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

QString plainTextOf(const QTextEdit* edit)
{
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
        picture = picture.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    label->setPixmap(picture);
    return label;
}

void prepare(QDialog* dialog)
{
    dialog->setModal(true);
    dialog->setWindowFlags(dialog->windowFlags() | Qt::Tool);
}

void present(QDialog* dialog)
{
    dialog->raise();
    dialog->activateWindow();
    dialog->setFocus();
}

QStatusBar* addGridAndStatusBar(QDialog* dialog, QGridLayout* grid)
{
    auto* status = new QStatusBar(dialog);
    status->setSizeGripEnabled(false);
    auto* outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(grid);
    outer->addWidget(status);
    return status;
}

void startWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer)
{
    bar->setRange(0, std::max(1, writer.totalRows()));
    bar->setValue(0);
}

void showWriterProgress(QProgressBar* bar, const vdEngine::IDiskWriter& writer)
{
    bar->setValue(std::min(writer.rowsWritten(), bar->maximum()));
}

} // namespace dialogLook
