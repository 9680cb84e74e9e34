// The committed Russian translation holds every interface text of the sources, each translated, with
// the spaces and punctuation at its ends and the refused characters it lists kept.
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Checks the committed Russian .ts file from two sides: against a list of messages freshly
// extracted from the sources, and against its own source texts. readTs turns a .ts file into
// Message records; one test compares the records of both files through the sets that keys builds,
// and another runs edgeFault and preformattedItems over the committed records. Those two helpers
// have table and example tests of their own, so a failure can be traced either to a helper or to
// the translation file. No state is shared between the tests; the committed file is read anew by
// each test that needs it.
struct Message
{
    // The name of the enclosing context element, copied in when the message starts. Together with
    // source and comment it identifies a message.
    QString context;
    QString source;
    QString comment;
    QString translation;
    // A plural text's forms (1, 2-4, 5 and more); its translation is them joined by "|".
    QStringList forms;
    // Also set for vanished and obsolete entries, so a text that has left the sources counts as
    // untranslated.
    bool unfinished = false;
};

// Streams through the XML with one piece of state, the element whose text is being read, and
// appends character data to the matching field. When the file can't be opened the list is empty
// and ok is false; when the XML breaks off, the messages read so far come back with ok false, so
// callers have to test ok before they trust the list.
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
    // Empty between elements, so the line breaks and indentation of the file itself land in no
    // field.
    QString element;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            element = xml.name().toString();
            if (element == "message") {
                // A fresh record drops the forms and flags of the message before. The context is
                // complete by now because its name element comes ahead of its messages.
                message = Message{context, {}, {}, {}, {}, false};
            } else if (element == "numerusform") {
                // Opens an empty slot that the character chunks are then appended to. A form
                // without text thus still counts as a form.
                message.forms << QString();
            } else if (element == "translation") {
                message.unfinished = xml.attributes().value("type") == QLatin1String("unfinished") ||
                                     xml.attributes().value("type") == QLatin1String("vanished") ||
                                     xml.attributes().value("type") == QLatin1String("obsolete");
            }
        } else if (xml.isCharacters()) {
            // Whitespace counts too: the reader may hand a text's end over as a chunk of its own.
            if (element == "name")
                context += xml.text().toString();
            else if (element == "source")
                message.source += xml.text().toString();
            else if (element == "comment")
                message.comment += xml.text().toString();
            else if (element == "translation")
                message.translation += xml.text().toString();
            else if (element == "numerusform" && !message.forms.isEmpty())
                message.forms.last() += xml.text().toString();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("message")) {
                // For a plural, the text gathered so far is just the white space around the forms;
                // the join replaces it. Forms "a", "b" and "c" become "a|b|c".
                if (!message.forms.isEmpty())
                    message.translation = message.forms.join(QLatin1Char('|'));
                messages << message;
            } else if (xml.name() == QLatin1String("numerusform")) {
                // The end of a form leads back into the translation element, not out of it. The
                // continue skips the clearing below, which would otherwise forget that.
                element = QStringLiteral("translation");
                continue;
            } else if (xml.name() == QLatin1String("context"))
                context.clear();
            element.clear();
        }
    }
    *ok = !xml.hasError();
    return messages;
}

// Builds one key per message from context, source and comment. U+001F can't occur in XML 1.0 text,
// so different triples never run together into the same key. Messages with the same triple
// collapse into one entry, and the translation plays no part.
QSet<QString> keys(const QList<Message>& messages)
{
    QSet<QString> out;
    for (const Message& m : messages)
        out.insert(m.context + QChar(0x1f) + m.source + QChar(0x1f) + m.comment);
    return out;
}

// Returns the white space itself rather than its length, so a tab exchanged for a space is a
// difference too. A text of nothing but spaces is returned whole.
QString leadingSpace(const QString& text)
{
    qsizetype end = 0;
    while (end < text.size() && text.at(end).isSpace())
        ++end;
    return text.left(end);
}

// Counterpart of leadingSpace, walking back from the end: "Done\n" gives "\n", since a line end
// counts as space. The start > 0 test stops the walk on an empty or all-space text.
QString trailingSpace(const QString& text)
{
    qsizetype start = text.size();
    while (start > 0 && text.at(start - 1).isSpace())
        --start;
    return text.mid(start);
}

// Punctuation that joins a text to what the code puts beside it, or ends a sentence.
bool isEdgePunctuation(QChar c)
{
    // Signs such as # are left out on purpose of the comparison: "Serial #" may end in "№". The
    // angle bracket is not listed either, so a tag at an edge is not held to its place.
    return QStringLiteral(".,:;!?\"'()[]-").contains(c);
}

// What is wrong with the ends of one rendering of `source`; empty when nothing.
QString edgeFault(const QString& source, const QString& rendering)
{
    // Spaces are compared exactly and first. "Total:  " against "Всего: " fails here, two spaces
    // against one, although both end in a colon once trimmed.
    if (leadingSpace(rendering) != leadingSpace(source))
        return QStringLiteral("the spaces in front differ");
    if (trailingSpace(rendering) != trailingSpace(source))
        return QStringLiteral("the spaces at the end differ");
    const QString sourceCore = source.trimmed();
    const QString renderingCore = rendering.trimmed();
    // A source of nothing but spaces has no first or last character to compare, and front() and
    // back() need a text that is not empty.
    if (sourceCore.isEmpty())
        return {};
    // The test runs one way: punctuation of the source must survive, but the rendering may begin
    // or end with some that the source lacks.
    if (isEdgePunctuation(sourceCore.front()) && !renderingCore.startsWith(sourceCore.front()))
        return QStringLiteral("the first character, ") + sourceCore.front() + QStringLiteral(", is lost");
    if (isEdgePunctuation(sourceCore.back()) && !renderingCore.endsWith(sourceCore.back()))
        return QStringLiteral("the last character, ") + sourceCore.back() + QStringLiteral(", is lost");
    return {};
}

// The items a text lists between <pre> and </pre> as the user reads them (the texts are rich
// text: entities are written out); empty when it lists none.
QStringList preformattedItems(const QString& text)
{
    // Just the first list of a text is read. A missing closing tag gives -1, which is less than
    // open, so the one comparison covers that case as well.
    const qsizetype open = text.indexOf(QLatin1String("<pre>"));
    const qsizetype close = text.indexOf(QLatin1String("</pre>"));
    if (open < 0 || close < open)
        return {};
    // 5 is the length of "<pre>", so the slice starts behind the tag and is shortened by the same
    // amount.
    QString list = text.mid(open + 5, close - open - 5);
    // The ampersand is decoded last. Done earlier, "&amp;lt;" would become "&lt;" and then "<",
    // although the reader is meant to see "&lt;".
    static const QList<QPair<QString, QString>> entities{{"&lt;", "<"},   {"&gt;", ">"},    {"&quot;", "\""},
                                                         {"&#92;", "\\"}, {"&#x5c;", "\\"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        list.replace(entity, character, Qt::CaseInsensitive);
    QStringList items;
    // An empty place between two commas stays in the list as an empty item, which is how a lost
    // character shows up. The comma separates items, so it can't be an item itself.
    for (const QString& item : list.split(QLatin1Char(',')))
        items << item.trimmed();
    return items;
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void committedFileIsComplete();
    void edgesAreKept_data();
    void edgesAreKept();
    void refusedCharactersAreListed();
    void committedFileKeepsEdgesAndLists();
};

void tst_Translations::committedFileIsComplete()
{
    // Holds the fresh extraction, so the committed file is not the one written to, and is removed
    // when the test ends.
    QTemporaryDir temp;
    const QString fresh = temp.path() + "/fresh.ts";
    QProcess script;
    // Error output joins the normal output, so the failure message below carries both.
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start("bash", {QStringLiteral(VERDALO_SOURCE_DIR "/scripts/update-translations.sh"), fresh});
    // Extraction may take up to two minutes before the test gives up.
    QVERIFY(script.waitForFinished(120000));
    QVERIFY2(script.exitCode() == 0, script.readAll().constData());

    bool ok = false;
    const QList<Message> committed =
        readTs(QStringLiteral(VERDALO_SOURCE_DIR "/resources/Verdalo_ru.ts"), &ok);
    QVERIFY(ok);
    const QList<Message> current = readTs(fresh, &ok);
    QVERIFY(ok);
    // An extraction that found nothing would make the comparison meaningless, so it fails here.
    QVERIFY(!current.isEmpty());

    const QSet<QString> committedKeys = keys(committed);
    const QSet<QString> currentKeys = keys(current);
    // The two differences are kept apart: missing texts are in the sources but not in the
    // committed file, stale ones the other way round. The separator is made readable in a copy, as
    // the keys are const.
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
        // For a plural this sees the joined forms, which are not empty even if each form is,
        // because of the "|" between them. The form checks of committedFileKeepsEdgesAndLists
        // cover that.
        QVERIFY2(!m.translation.isEmpty() && !m.unfinished, qPrintable(m.context + ": " + m.source));
        // The Russian rendering travels as the comment; a message without one needs its own.
        if (!m.comment.isEmpty())
            QCOMPARE(m.translation, m.comment);
    }
    // The language's own name has to read the same in both languages, so this entry's translation
    // equals its source.
    bool russianEntry = false;
    for (const Message& m : committed)
        russianEntry |= m.context == "MainWindow" && m.source == "Русский" && m.translation == "Русский";
    QVERIFY(russianEntry);
}

void tst_Translations::edgesAreKept_data()
{
    // The kept column says whether edgeFault should find nothing. Rows come in pairs where
    // possible, one rendering that holds an edge and one that loses it.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("rendering");
    QTest::addColumn<bool>("kept");
    QTest::newRow("trailing space kept") << "The disk "
                                         << "Сканирование диска " << true;
    QTest::newRow("trailing space lost") << "The disk "
                                         << "Сканирование диска" << false;
    QTest::newRow("two trailing spaces, one kept") << "Total:  "
                                                   << "Всего: " << false;
    QTest::newRow("leading space lost") << " and more"
                                        << "и еще" << false;
    QTest::newRow("leading space added") << "</b> exists"
                                         << " </b> есть" << false;
    QTest::newRow("line end kept") << "Done\n"
                                   << "Готово\n"
                                   << true;
    QTest::newRow("line end lost") << "Done\n"
                                   << "Готово" << false;
    QTest::newRow("leading colon kept") << ": complete"
                                        << ": завершено" << true;
    QTest::newRow("leading colon lost") << ": complete"
                                        << "завершено" << false;
    QTest::newRow("final full stop lost") << "Try again."
                                          << "Попробуйте снова" << false;
    QTest::newRow("final question mark kept") << "Delete Disk?"
                                              << "Удалить Диск?" << true;
    QTest::newRow("final quote kept") << "press \"Run\""
                                      << "нажмите \"Выполнить\"" << true;
    QTest::newRow("a sign is no punctuation") << "Serial #"
                                              << "Серийный №" << true;
    QTest::newRow("punctuation the source lacks may come") << "names are denied"
                                                           << "имена запрещены." << true;
    QTest::newRow("empty") << ""
                           << "" << true;
}

void tst_Translations::edgesAreKept()
{
    QFETCH(QString, source);
    QFETCH(QString, rendering);
    QFETCH(bool, kept);
    // Compares just whether there is a fault, not its wording, so the messages can be reworded
    // freely.
    QCOMPARE(edgeFault(source, rendering).isEmpty(), kept);
}

void tst_Translations::refusedCharactersAreListed()
{
    // The source writes the backslash and the quote as they are and the angle brackets as
    // entities; the Russian text below writes the backslash as &#92;. Both have to decode to the
    // same nine items.
    const QString source = "Symbols <pre> &lt;, &gt;, :, \", /, \\, |, ?, * </pre> are denied";
    const QStringList refused{"<", ">", ":", "\"", "/", "\\", "|", "?", "*"};
    QCOMPARE(preformattedItems(source), refused);
    QCOMPARE(preformattedItems("Символы <pre> &lt;, &gt;, :, \", /, &#92;, |, ?, * </pre>"), refused);
    // The backslash has dropped out between two commas. The list still has nine items, but the
    // sixth is empty, so it differs.
    QVERIFY(preformattedItems("Символы <pre> &lt;, &gt;, :, \", /, , |, ?, * </pre>") != refused);
    QVERIFY(preformattedItems("no list here").isEmpty());
}

void tst_Translations::committedFileKeepsEdgesAndLists()
{
    bool ok = false;
    const QList<Message> committed =
        readTs(QStringLiteral(VERDALO_SOURCE_DIR "/resources/Verdalo_ru.ts"), &ok);
    QVERIFY(ok);
    // Faults are collected and reported together at the end, so one run shows them all.
    QStringList faults;
    int lists = 0;
    int plurals = 0;
    for (const Message& m : committed) {
        // A plural is judged form by form; the joined translation would hide the inner edges
        // behind the "|".
        const QStringList renderings = m.forms.isEmpty() ? QStringList{m.translation} : m.forms;
        if (!m.forms.isEmpty()) {
            ++plurals;
            // Russian has three plural forms, each with the number in it.
            if (m.forms.size() != 3)
                faults << m.context + ": " + m.source + ": not three plural forms";
            for (const QString& form : m.forms)
                if (!form.contains(QLatin1String("%n")))
                    faults << m.context + ": " + form + ": no %n";
        }
        for (const QString& rendering : renderings) {
            const QString fault = edgeFault(m.source, rendering);
            if (!fault.isEmpty())
                faults << m.context + ": \"" + m.source + "\" => \"" + rendering + "\": " + fault;
        }
        // The order of the items counts, as the lists are compared as they stand. Texts without a
        // list in the source are skipped, even if a rendering has one.
        const QStringList listed = preformattedItems(m.source);
        if (listed.isEmpty())
            continue;
        ++lists;
        for (const QString& rendering : renderings)
            if (preformattedItems(rendering) != listed)
                faults << m.context + ": \"" + rendering + "\" lists " +
                              preformattedItems(rendering).join(' ') + " instead of " + listed.join(' ');
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The refused characters of a disk name are listed in a text of the file, and a plural is there:
    // the checks above had something to check.
    QVERIFY(lists > 0);
    QVERIFY(plurals > 0);
}

// No application object is made: the tests use no widgets, and waitForFinished works without an
// event loop.
QTEST_APPLESS_MAIN(tst_Translations)
#include "tst_translations.moc"
