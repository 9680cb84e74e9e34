/*
 * Keeps folder and file rows as parallel columns, one per property, and turns them into a single
 * byte string and back. Rows are added one at a time, and shrink() can then drop the spare
 * capacity. encode() writes the folder block and then the file block, each led by its row count,
 * and decode() reads in exactly that order, so the two have to change together. decode() hands out
 * a listing only when both blocks were read in full, otherwise null.
 */
#include "engine/SearchListing.h"

#include "engine/IndexBytes.h"

#include <limits>

namespace vdEngine {

namespace {

// Ids and parents as steps from the row before: scan order makes them small.
void encodeIds(ByteWriter* out, const std::vector<qint32>& ids)
{
    qint64 last = 0;
    for (const qint32 id : ids) {
        // The step is taken in 64 bits, as two 32-bit ids can lie further apart than 32 bits can
        // hold. Ids 5, 6, 9 are written as 5, 1, 3.
        out->signedNumber(qint64(id) - last);
        last = id;
    }
}

bool decodeIds(ByteReader* in, size_t count, std::vector<qint32>* ids)
{
    ids->reserve(count);
    qint64 value = 0;
    for (size_t i = 0; i < count && in->ok(); ++i) {
        // Added as unsigned because signed overflow is undefined; the sum then has to pass the
        // range check before it is narrowed to 32 bits.
        value = qint64(quint64(value) + quint64(in->signedNumber())); // damage may wrap
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return in->fail();
        ids->push_back(qint32(value));
    }
    return in->ok();
}

void encodeSizes(ByteWriter* out, const std::vector<qint64>& sizes)
{
    for (const qint64 size : sizes)
        out->signedNumber(size);
}

bool decodeSizes(ByteReader* in, size_t count, std::vector<qint64>* sizes)
{
    sizes->reserve(count);
    for (size_t i = 0; i < count && in->ok(); ++i)
        sizes->push_back(in->signedNumber());
    return in->ok();
}

bool decodeColumn(ByteReader* in, size_t count, TextColumn* column)
{
    const char* text = nullptr;
    size_t length = 0;
    // The names come as one block, so their number is known only after adopting it. It must equal
    // the row count, or a row number would not fit the names.
    if (!in->bytes(&text, &length) || !column->adopt(std::string(text, length)) || column->size() != count)
        return in->fail();
    return true;
}

} // namespace

bool DiskListing::addFolder(qint32 id, qint32 parentId, const char* name, qint64 size)
{
    // Each folder column gets one entry per call, so a row number means the same folder in all
    // four.
    m_folderIds.push_back(id);
    m_folderParents.push_back(parentId);
    m_folderSizes.push_back(size);
    return m_folderNames.append(name, false);
}

bool DiskListing::addFile(qint32 parentId, const char* name, qint64 size)
{
    m_fileParents.push_back(parentId);
    m_fileSizes.push_back(size);
    return m_fileNames.append(name, false);
}

void DiskListing::shrink()
{
    m_folderIds.shrink_to_fit();
    m_folderParents.shrink_to_fit();
    m_folderNames.shrink();
    m_folderSizes.shrink_to_fit();
    m_fileParents.shrink_to_fit();
    m_fileNames.shrink();
    m_fileSizes.shrink_to_fit();
}

std::string DiskListing::encode() const
{
    ByteWriter out;
    out.unsignedNumber(m_folderIds.size());
    encodeIds(&out, m_folderIds);
    encodeIds(&out, m_folderParents);
    out.bytes(m_folderNames.text().data(), m_folderNames.text().size());
    encodeSizes(&out, m_folderSizes);
    out.unsignedNumber(m_fileParents.size());
    encodeIds(&out, m_fileParents);
    out.bytes(m_fileNames.text().data(), m_fileNames.text().size());
    encodeSizes(&out, m_fileSizes);
    return std::move(out.result());
}

std::unique_ptr<DiskListing> DiskListing::decode(const std::string& raw)
{
    auto listing = std::make_unique<DiskListing>();
    ByteReader in(raw.data(), raw.size());
    // A row takes at least four bytes: its id, parent and size, and its name's closing NUL.
    const size_t folders = in.count(4);
    const bool foldersRead = decodeIds(&in, folders, &listing->m_folderIds) &&
                             decodeIds(&in, folders, &listing->m_folderParents) &&
                             decodeColumn(&in, folders, &listing->m_folderNames) &&
                             decodeSizes(&in, folders, &listing->m_folderSizes);
    // A file row has no id, so its least is three bytes: parent, size and the name's NUL.
    const size_t files = foldersRead ? in.count(3) : 0;
    const bool filesRead = foldersRead && decodeIds(&in, files, &listing->m_fileParents) &&
                           decodeColumn(&in, files, &listing->m_fileNames) &&
                           decodeSizes(&in, files, &listing->m_fileSizes);
    // Bytes left over after the last column refuse the whole listing too.
    if (!filesRead || !in.atEnd())
        return nullptr;
    return listing;
}

} // namespace vdEngine
