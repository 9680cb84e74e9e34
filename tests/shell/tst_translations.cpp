// The committed Russian translation holds every interface text of the sources, each translated.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool unfinished = false;
};

QList<Message> readTs(const QString& path, bool* ok)
{
    QList<Message> messages;
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    if (!*ok)
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    QString element;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            element = xml.name().toString();
            if (element == "message") {
                message = Message{context, {}, {}, {}, false};
            } else if (element == "translation") {
                message.unfinished = xml.attributes().value("type") == QLatin1String("unfinished") ||
                                     xml.attributes().value("type") == QLatin1String("vanished") ||
                                     xml.attributes().value("type") == QLatin1String("obsolete");
            }
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            if (element == "name")
                context += xml.text().toString();
            else if (element == "source")
                message.source += xml.text().toString();
            else if (element == "comment")
                message.comment += xml.text().toString();
            else if (element == "translation")
                message.translation += xml.text().toString();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("message"))
                messages << message;
            else if (xml.name() == QLatin1String("context"))
                context.clear();
            element.clear();
        }
    }
    *ok = !xml.hasError();
    return messages;
}

QSet<QString> keys(const QList<Message>& messages)
{
    QSet<QString> out;
    for (const Message& m : messages)
        out.insert(m.context + QChar(0x1f) + m.source + QChar(0x1f) + m.comment);
    return out;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void committedFileIsComplete();
};

void tst_Translations::committedFileIsComplete()
{
    QTemporaryDir temp;
    const QString fresh = temp.path() + "/fresh.ts";
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start("bash", {QStringLiteral(VERDALO_SOURCE_DIR "/scripts/update-translations.sh"), fresh});
    QVERIFY(script.waitForFinished(120000));
    QVERIFY2(script.exitCode() == 0, script.readAll().constData());

    bool ok = false;
    const QList<Message> committed =
        readTs(QStringLiteral(VERDALO_SOURCE_DIR "/resources/Verdalo_ru.ts"), &ok);
    QVERIFY(ok);
    const QList<Message> current = readTs(fresh, &ok);
    QVERIFY(ok);
    QVERIFY(!current.isEmpty());

    const QSet<QString> committedKeys = keys(committed);
    const QSet<QString> currentKeys = keys(current);
    QStringList missing;
    for (const QString& key : currentKeys - committedKeys)
        missing << QString(key).replace(QChar(0x1f), " | ");
    QStringList stale;
    for (const QString& key : committedKeys - currentKeys)
        stale << QString(key).replace(QChar(0x1f), " | ");
    QVERIFY2(missing.isEmpty(),
             qPrintable("run scripts/update-translations.sh; missing: " + missing.join("; ")));
    QVERIFY2(stale.isEmpty(), qPrintable("run scripts/update-translations.sh; stale: " + stale.join("; ")));

    for (const Message& m : committed) {
        QVERIFY2(!m.translation.isEmpty() && !m.unfinished, qPrintable(m.context + ": " + m.source));
        // The Russian rendering travels as the comment; a message without one needs its own.
        if (!m.comment.isEmpty())
            QCOMPARE(m.translation, m.comment);
    }
    bool russianEntry = false;
    for (const Message& m : committed)
        russianEntry |= m.context == "MainWindow" && m.source == "Русский" && m.translation == "Русский";
    QVERIFY(russianEntry);
}

QTEST_APPLESS_MAIN(tst_Translations)
#include "tst_translations.moc"
