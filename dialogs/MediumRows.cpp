/*
 * Builds the upper rows in one pass and hands back, in a plain struct, just the parts a dialog
 * goes on to drive. The widgets get the dialog as parent at once, but the grid has none: the
 * caller must install it, for instance through addGridAndStatusBar. No signal is connected here,
 * so the pick, run and stop buttons do nothing until the dialog connects them.
 */
#include "dialogs/MediumRows.h"

#include "dialogs/DialogLook.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

MediumRows MediumRows::make(QDialog* dialog, const QString& picture, const QString& heading,
                            const QString& diskName, const QString& path, const QString& runText,
                            const QString& stopName)
{
    MediumRows rows;
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    grid->setContentsMargins(4, 4, 4, 4);
    // Column 1 holds nothing of its own and serves as a gap; column 2 takes all spare width. The
    // line and the progress row span all three columns.
    grid->setColumnMinimumWidth(1, 6);
    grid->setColumnStretch(2, 1);
    rows.grid = grid;
    auto* target = dialogLook::makeReadOnlyField(dialog, diskName);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(dialogLook::labelField(new QLabel(heading, dialog), target));
    headerRow->addWidget(target, 1);

    rows.source = new QComboBox(dialog);
    rows.source->setEditable(false);
    // With an empty path the box starts without an entry, and its current text is empty.
    if (!path.isEmpty())
        rows.source->addItem(path);
    rows.pick = dialogLook::makeButton(QObject::tr("Pick", "Выбрать"), 80, 24, dialog);
    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(rows.source, 1);
    sourceRow->addWidget(rows.pick);

    rows.progress = new QProgressBar(dialog);
    rows.progress->setFixedHeight(10);
    rows.progress->setTextVisible(false);
    // A range of 0 to 0 would show a moving busy bar before anything runs.
    rows.progress->setRange(0, 100);
    rows.progress->setValue(0);
    rows.progress->setAccessibleName(QObject::tr("Progress", "Выполнение"));
    rows.run = dialogLook::makeButton(runText, 85, 24, dialog);
    rows.stop = dialogLook::makeButton(QObject::tr("Stop", "Остановить"), 85, 24, dialog);
    rows.stop->setAccessibleName(stopName);
    auto* runRow = new QHBoxLayout;
    runRow->addWidget(rows.progress, 1);
    runRow->addWidget(rows.run);
    runRow->addWidget(rows.stop);

    grid->addWidget(dialogLook::makePicture(picture, 32, dialog), 0, 0);
    grid->addLayout(headerRow, 0, 2);
    grid->addWidget(dialogLook::makeLine(dialog), 1, 0, 1, 3);
    grid->addWidget(
        dialogLook::labelField(new QLabel(QObject::tr("Read from", "Читать из"), dialog), rows.source), 2, 0);
    grid->addLayout(sourceRow, 2, 2);
    grid->addLayout(runRow, 3, 0, 1, 3);
    return rows;
}
