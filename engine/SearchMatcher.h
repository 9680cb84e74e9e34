#pragma once

#include "engine/SearchOptions.h"
#include "storage/MediaRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace vdEngine {

// The comparisons a search decides its hits with, prepared once from its options. The walk and
// the index's candidates both end in these, so they find the same hits.
//
// Letter case: a plain text and the extensions are compared in upper case (Qt's full mapping)
// unless the search is case-sensitive (extensions always); wildcards and regular expressions go
// through PCRE's case-insensitive matching, as `find -iname` and `-iregex` do.
class SearchMatcher
{
public:
    SearchMatcher() = default;
    explicit SearchMatcher(const SearchOptions& options);

    bool plain() const { return m_pattern == SearchOptions::Pattern::Plain; }
    // Plain: whether the text holds the search text.
    bool contains(const QString& candidate) const;
    // Whether a name is found: holds the text (plain) or matches the pattern throughout.
    bool nameMatches(const QString& name) const;
    // Plain: whether a note or detail speaks for its row (patterns look at names only).
    bool remarkMatches(const QString& text) const { return plain() && !text.isEmpty() && contains(text); }
    // The filters but for the date, which a content row is decoded without at first.
    bool keeps(qint64 size, const QString& note, const QString* fileName) const;
    bool keepsDate(const QDateTime& modified) const;
    bool keepsSize(qint64 size) const
    {
        return (m_minSize < 0 || size >= m_minSize) && (m_maxSize < 0 || size <= m_maxSize);
    }
    bool datesFiltered() const { return m_from.isValid() || m_to.isValid(); }
    // Media filters: only files with details pass them, and only details they keep (null: the
    // file has none).
    bool mediaFiltered() const { return m_mediaFiltered; }
    bool keepsMedia(const vdBase::vdMediaData* details) const;
    // The day a media text "YYYY-MM-DD..." names; invalid when it names none.
    static QDate dayOf(const QString& created);

    // The upper-case extensions with their dot (".ISO"), as the index compares names.
    const QStringList& upperExtensions() const { return m_extensions; }

    // The wildcard pattern as a regular expression anchored at both ends (`*` matches any run of
    // characters, `?` one character, `[...]` and `[!...]` one of a set or not; a `[` without its
    // `]` and a character after `\` stand for themselves).
    static QString wildcardExpression(const QString& pattern);
    // The texts a name matching the wildcard pattern must hold, in upper case (empty when the
    // pattern holds no plain character outside a set).
    static QStringList wildcardLiterals(const QString& pattern);

private:
    SearchOptions::Pattern m_pattern = SearchOptions::Pattern::Plain;
    bool m_caseSensitive = false;
    QString m_text; // in upper case unless case-sensitive
    QRegularExpression m_expression;
    mutable QString m_upper; // the search thread's scratch copy of a candidate in upper case
    qint64 m_minSize = -1;
    qint64 m_maxSize = -1;
    QDateTime m_from;
    QDateTime m_to;
    QStringList m_extensions;
    bool m_hasNote = false;
    bool m_mediaFiltered = false;
    int m_mediaKinds = 0;
    QDate m_takenFrom;
    QDate m_takenTo;
    QString m_camera; // in upper case, as are the two below
    QString m_artist;
    QString m_album;
    qint64 m_minDurationMs = -1;
    qint32 m_minWidth = -1;
};

} // namespace vdEngine
