/*
 * Turns search options as typed into values, checks them, and decides whether names, notes and
 * media details pass them. The constructor prepares either an upper-cased text or a compiled
 * expression, and nameMatches() picks between them by the pattern mode. Size, note, extension,
 * date and media filters are separate tests, each letting everything through while its options are
 * unset, so a caller has to combine them. Wildcards are read twice, once into a regular expression
 * and once into the plain pieces a match must hold, and both readings share one rule for where a
 * set ends.
 */
#include "engine/SearchMatcher.h"

#include <QCoreApplication>

#include <limits>

namespace vdEngine {

namespace {

QRegularExpression compiled(const SearchOptions& options)
{
    // Without this option a dot would stop at a line break, and `*` could not span a name that
    // holds one.
    QRegularExpression::PatternOptions flags = QRegularExpression::DotMatchesEverythingOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // Both branches give an expression anchored at both ends: the regular expression `a.c` finds
    // "abc" but not "xabc". The wildcard text is anchored by its own translation.
    const QString expression = options.pattern == SearchOptions::Pattern::Wildcards
                                   ? SearchMatcher::wildcardExpression(options.text)
                                   : QRegularExpression::anchoredPattern(options.text);
    return QRegularExpression(expression, flags);
}

// Where the set opened at `open` ends (its `]`), or -1 when it is not closed.
qsizetype setEnd(const QString& pattern, qsizetype open)
{
    // A `!` or `^` is stepped over first, so that a `]` right after it still counts as a
    // character. "[]a]" opened at 0 ends at 3, while "[!]" is not closed and gives -1. A backslash
    // has no special meaning here. An end found is above 0, which is what the callers test for.
    qsizetype i = open + 1;
    if (i < pattern.size() && (pattern.at(i) == QLatin1Char('!') || pattern.at(i) == QLatin1Char('^')))
        ++i;
    if (i < pattern.size() && pattern.at(i) == QLatin1Char(']'))
        ++i; // a `]` first in the set is one of its characters
    for (; i < pattern.size(); ++i) {
        if (pattern.at(i) == QLatin1Char(']'))
            return i;
    }
    return -1;
}

} // namespace

// Gives the first problem found, in the order of the checks below. A range is compared only when
// both its ends are set, so a single bound is accepted whatever its value.
QString searchOptionsProblem(const SearchOptions& options)
{
    if (options.pattern != SearchOptions::Pattern::Plain && options.text.isEmpty())
        return QCoreApplication::translate("SearchOptions", "the pattern is empty", "шаблон пуст");
    if (options.pattern == SearchOptions::Pattern::RegularExpression) {
        // Compiled as typed, without the anchoring added for the search, so that the error
        // position counts in the user's own text; the offset starts at 0, hence the 1 added.
        const QRegularExpression expression(options.text);
        if (!expression.isValid())
            return QCoreApplication::translate("SearchOptions",
                                               "the regular expression is invalid at character %1: %2",
                                               "регулярное выражение ошибочно в символе %1: %2")
                .arg(expression.patternErrorOffset() + 1)
                .arg(expression.errorString());
    }
    if (options.minSize >= 0 && options.maxSize >= 0 && options.minSize > options.maxSize)
        return QCoreApplication::translate("SearchOptions", "the smallest size is above the largest",
                                           "наименьший размер больше наибольшего");
    if (options.modifiedFrom.isValid() && options.modifiedTo.isValid() &&
        options.modifiedFrom > options.modifiedTo)
        return QCoreApplication::translate("SearchOptions", "the first date is after the last",
                                           "начальная дата позже конечной");
    if (options.takenFrom.isValid() && options.takenTo.isValid() && options.takenFrom > options.takenTo)
        return QCoreApplication::translate("SearchOptions", "the first date taken is after the last",
                                           "начальная дата съёмки позже конечной");
    for (const QString& extension : options.extensions) {
        // Only a leading dot is refused: "tar.gz" passes, ".iso" does not. An empty extension
        // would later become a bare "." and keep just the names ending in a dot.
        if (extension.isEmpty() || extension.startsWith(QLatin1Char('.')) ||
            extension.contains(QLatin1Char('/')))
            return QCoreApplication::translate("SearchOptions",
                                               "the extension \"%1\" is not a name's ending without its dot",
                                               "расширение «%1» не является окончанием имени без точки")
                .arg(extension);
    }
    return QString();
}

qint64 byteCountFromText(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*([0-9]+)\\s*([KMGT]?)B?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok);
    if (!ok)
        return -1;
    const QString unit = match.captured(2).toUpper();
    // The unit's place in "KMGT" gives its power of 1024: K shifts by 10, T by 40. "2k" is 2 << 10
    // = 2048, and a lone B shifts nothing.
    const int shift = unit.isEmpty() ? 0 : 10 * (int(QStringLiteral("KMGT").indexOf(unit)) + 1);
    // Tested before shifting, since the product may not fit. For T the limit is 8388607, so
    // "8388608T" gives -1.
    if (shift > 0 && number > (std::numeric_limits<qint64>::max() >> shift))
        return -1;
    return number << shift;
}

qint64 durationFromText(const QString& text)
{
    static const QRegularExpression shape(
        QStringLiteral("^(?:(?:(\\d{1,6}):)?(\\d{1,6}):)?(\\d{1,9})(?:\\.(\\d{1,3}))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch())
        return -1;
    // Groups fill from the right: "1:30" has minutes and seconds only, giving 90000 ms, and
    // "1:02:03" gives 3723000 ms. A group that is absent reads as 0. The digit limits in the shape
    // keep the sum far inside 64 bits.
    const qint64 hours = match.captured(1).toLongLong();
    const qint64 minutes = match.captured(2).toLongLong();
    const qint64 seconds = match.captured(3).toLongLong();
    // "1.5" is 1500 ms: the fraction's digits are padded on the right.
    const qint64 fraction = match.captured(4).leftJustified(3, QLatin1Char('0')).toLongLong();
    // Minutes and seconds after a colon are below 60.
    if ((match.hasCaptured(2) && seconds >= 60) || (match.hasCaptured(1) && minutes >= 60))
        return -1;
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + fraction;
}

QStringList extensionsFromText(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList extensions;
    for (QString extension : text.split(separators, Qt::SkipEmptyParts)) {
        // One prefix at most is removed, so "*.iso, .tar.gz" gives "iso" and "tar.gz". A lone "."
        // leaves an empty extension in the list, which searchOptionsProblem() then refuses.
        if (extension.startsWith(QLatin1String("*.")))
            extension.remove(0, 2);
        else if (extension.startsWith(QLatin1Char('.')))
            extension.remove(0, 1);
        extensions.append(extension);
    }
    return extensions;
}

SearchMatcher::SearchMatcher(const SearchOptions& options)
    : m_pattern(options.pattern), m_caseSensitive(options.caseSensitive), m_minSize(options.minSize),
      m_maxSize(options.maxSize), m_from(options.modifiedFrom), m_to(options.modifiedTo),
      m_hasNote(options.hasNote), m_mediaFiltered(options.mediaFiltered()), m_mediaKinds(options.mediaKinds),
      m_takenFrom(options.takenFrom), m_takenTo(options.takenTo), m_camera(options.camera.toUpper()),
      m_artist(options.artist.toUpper()), m_album(options.album.toUpper()),
      m_minDurationMs(options.minDurationMs), m_minWidth(options.minWidth)
{
    // Just one of m_text and m_expression is filled; contains() relies on m_text and so is meant
    // for plain searches.
    if (plain())
        m_text = m_caseSensitive ? options.text : options.text.toUpper();
    else
        m_expression = compiled(options);
    // The dot is part of the compared ending, so "iso" keeps "disk.iso" but not "miso".
    for (const QString& extension : options.extensions)
        m_extensions.append(QLatin1Char('.') + extension.toUpper());
}

bool SearchMatcher::contains(const QString& candidate) const
{
    if (m_caseSensitive)
        return candidate.contains(m_text);
    // Most names are plain ASCII: upper-case those into a reused buffer instead of a fresh string
    // per row. Anything else goes through Qt's full case mapping.
    const qsizetype length = candidate.size();
    // Sized to this candidate exactly, so nothing of a longer earlier name remains to be found.
    // The buffer is written although the method is const, so one matcher must not run this on two
    // threads at once.
    m_upper.resize(length);
    QChar* out = m_upper.data();
    const QChar* in = candidate.constData();
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = in[i].unicode();
        // The full mapping may change the length, as "ß" becomes "SS", so it cannot be written in
        // place. The search text went through the same mapping, which lets "strasse" find
        // "Straße".
        if (c >= 0x80)
            return candidate.toUpper().contains(m_text);
        out[i] = QChar(c >= 'a' && c <= 'z' ? char16_t(c - ('a' - 'A')) : c);
    }
    return m_upper.contains(m_text);
}

bool SearchMatcher::nameMatches(const QString& name) const
{
    if (plain())
        return contains(name);
    // An invalid expression matches nothing; the options' check refuses it before a search.
    return m_expression.match(name).hasMatch();
}

// All filters set must pass, but one matching extension is enough. A null file name stands for a
// row that is not a file and fails as soon as an extension is asked for.
bool SearchMatcher::keeps(qint64 size, const QString& note, const QString* fileName) const
{
    if (!keepsSize(size))
        return false;
    if (m_hasNote && note.isEmpty())
        return false;
    if (m_extensions.isEmpty())
        return true;
    if (!fileName)
        return false; // only files have an extension
    const QString upper = fileName->toUpper();
    for (const QString& extension : m_extensions) {
        if (upper.endsWith(extension))
            return true;
    }
    return false;
}

bool SearchMatcher::keepsDate(const QDateTime& modified) const
{
    if (!datesFiltered())
        return true;
    // With either bound set, a row without a valid date is left out rather than let through.
    if (!modified.isValid())
        return false;
    return (!m_from.isValid() || modified >= m_from) && (!m_to.isValid() || modified <= m_to);
}

bool SearchMatcher::keepsMedia(const vdBase::vdMediaData* details) const
{
    if (!m_mediaFiltered)
        return true;
    if (!details)
        return false;
    const vdBase::vdMediaData& d = *details;
    // The kind is a bit number in the mask: kind 3 tests 1 << 3 = 8, which is Video. The range is
    // checked first, because shifting by a negative or too large number is undefined.
    if (m_mediaKinds != 0 && (d.kind < 1 || d.kind > 4 || !(m_mediaKinds & (1 << d.kind))))
        return false;
    if (m_takenFrom.isValid() || m_takenTo.isValid()) {
        // Whole days are compared, so a photo taken late on the last day still passes.
        const QDate day = dayOf(d.created);
        if (!day.isValid() || (m_takenFrom.isValid() && day < m_takenFrom) ||
            (m_takenTo.isValid() && day > m_takenTo))
            return false;
    }
    // Make and model are joined by a space, so a search text may run across both.
    if (!m_camera.isEmpty() &&
        !(d.cameraMake + QLatin1Char(' ') + d.cameraModel).toUpper().contains(m_camera))
        return false;
    if (!m_artist.isEmpty() && !d.artist.toUpper().contains(m_artist))
        return false;
    if (!m_album.isEmpty() && !d.album.toUpper().contains(m_album))
        return false;
    if (m_minDurationMs >= 0 && d.durationMs < m_minDurationMs)
        return false;
    // A width equal to the bound passes, and a negative bound asks for nothing.
    return m_minWidth < 0 || d.width >= m_minWidth;
}

QDate SearchMatcher::dayOf(const QString& created)
{
    // ISO 8601 as the readers keep it; EXIF's "YYYY:MM:DD" is taken too.
    if (created.size() < 10)
        return QDate();
    // Only the first ten characters count: "2021:05:17 10:00:00" and "2021-05-17" give the same
    // day.
    const QStringView day = QStringView(created).left(10);
    for (const qsizetype at : {4, 7}) {
        if (day.at(at) != QLatin1Char('-') && day.at(at) != QLatin1Char(':'))
            return QDate();
    }
    bool okYear = false, okMonth = false, okDay = false;
    const int year = day.mid(0, 4).toInt(&okYear);
    const int month = day.mid(5, 2).toInt(&okMonth);
    const int dayOfMonth = day.mid(8, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return QDate();
    // Numbers that form no real date, such as month 13, give an invalid QDate, the same answer as
    // unreadable text.
    return QDate(year, month, dayOfMonth);
}

QString SearchMatcher::wildcardExpression(const QString& pattern)
{
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        // A backslash that ends the pattern has nothing to escape; it falls to the last branch and
        // stands for itself.
        const bool escaped = c == QLatin1Char('\\') && i + 1 < pattern.size();
        if (escaped)
            c = pattern.at(++i);
        if (escaped) {
            // A letter or digit gets no backslash, since `\d` would turn into a class of digits;
            // here it becomes a plain `d`, while `\*` stays `\*`.
            if (c.unicode() < 0x80 && !c.isLetterOrNumber())
                out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('*')) {
            out += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('.');
        } else if (c == QLatin1Char('[') && setEnd(pattern, i) > 0) {
            // As an example, `[!a-c]*.txt` becomes `[^a-c].*\.txt` before anchoring.
            const qsizetype end = setEnd(pattern, i);
            qsizetype from = i + 1;
            out += QLatin1Char('[');
            if (pattern.at(from) == QLatin1Char('!') || pattern.at(from) == QLatin1Char('^')) {
                out += QLatin1Char('^');
                ++from;
            }
            // Inside the set only a range's `-` keeps its meaning.
            for (qsizetype j = from; j < end; ++j) {
                const QChar s = pattern.at(j);
                // A `-` makes a range only between two characters of the set. At either edge it is
                // escaped, so `[a-]` becomes `[a\-]`.
                const bool range = s == QLatin1Char('-') && j > from && j + 1 < end;
                if (!range && QStringView(u"\\]^[-").contains(s))
                    out += QLatin1Char('\\');
                out += s;
            }
            out += QLatin1Char(']');
            // Leaves i on the closing `]`, which the loop's own step then passes.
            i = end;
        } else {
            // Every ASCII character but a letter or digit is escaped; the others mean themselves
            // (a surrogate pair stays whole).
            if (c.unicode() < 0x80 && !c.isLetterOrNumber())
                out += QLatin1Char('\\');
            out += c;
        }
    }
    return QRegularExpression::anchoredPattern(out);
}

// Cuts the pattern wherever a name may vary: `ab?c*.txt` gives "AB", "C" and ".TXT". Escapes and
// sets must be read just as wildcardExpression() reads them, or a piece could be demanded that a
// matching name lacks.
QStringList SearchMatcher::wildcardLiterals(const QString& pattern)
{
    QStringList literals;
    QString run;
    auto close = [&] {
        // Neighbouring wildcards such as `**` leave an empty run, which adds no piece.
        if (!run.isEmpty())
            literals.append(run.toUpper());
        run.clear();
    };
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // An escaped character is plain text and stays in the run: `a\*b` gives the one piece
            // "A*B".
            run += pattern.at(++i);
        } else if (c == QLatin1Char('*') || c == QLatin1Char('?')) {
            close();
        } else if (c == QLatin1Char('[') && setEnd(pattern, i) > 0) {
            // Even a set of one character ends the run, and its content is not used as a piece.
            close();
            i = setEnd(pattern, i);
        } else {
            run += c;
        }
    }
    // The run after the last wildcard is still open here; without this call ".TXT" would be lost
    // from the example above.
    close();
    return literals;
}

} // namespace vdEngine
