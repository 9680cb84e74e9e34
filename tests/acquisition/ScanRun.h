#pragma once

// Runs a scan to its end and collects its signals, for the scanner's tests.

#include "acquisition/CFolderScaner.h"

#include <QList>
#include <QStringList>

struct ScanRun
{
    QList<int> percents;
    QStringList captions;
    int finished = 0;
    int stopped = 0;

    // Collects the signals of `scanner`, on its own thread.
    void connect(CFolderScaner& scanner)
    {
        QObject::connect(
            &scanner, &CFolderScaner::sigProgressFromScan, &scanner,
            [this](int percent, const QString& caption) {
                percents.append(percent);
                captions.append(caption);
            },
            Qt::DirectConnection);
        QObject::connect(
            &scanner, &CFolderScaner::sigFinishFromScan, &scanner, [this] { ++finished; },
            Qt::DirectConnection);
        QObject::connect(
            &scanner, &CFolderScaner::sigStopFromScan, &scanner, [this] { ++stopped; }, Qt::DirectConnection);
    }

    // Starts the scan and waits for its end; false when it does not end within a minute.
    bool run(CFolderScaner& scanner)
    {
        connect(scanner);
        scanner.start();
        return scanner.wait(60000);
    }
};
