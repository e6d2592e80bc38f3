#include "platform/workbook/zip_archive.h"

#include <QFile>
#include <algorithm>
#include <minizip/unzip.h>

ZipArchive::~ZipArchive() {
    if (handle_)
        unzClose(static_cast<unzFile>(handle_));
}

bool ZipArchive::open(const QString& path) {
    if (handle_) {
        unzClose(static_cast<unzFile>(handle_));
        handle_ = nullptr;
    }
    const QByteArray name = QFile::encodeName(path);
    handle_ = unzOpen64(name.constData());
    return handle_ != nullptr;
}

bool ZipArchive::contains(const QString& name) const {
    return handle_ && unzLocateFile(static_cast<unzFile>(handle_), name.toUtf8().constData(), 1) == UNZ_OK;
}

ZipArchive::Result ZipArchive::read(const QString& name, qint64 maxBytes, QByteArray* data) const {
    data->clear();
    if (!handle_)
        return Result::Missing;
    const unzFile zip = static_cast<unzFile>(handle_);
    // Part names are case-sensitive in the package, but some writers differ in case.
    if (unzLocateFile(zip, name.toUtf8().constData(), 1) != UNZ_OK &&
        unzLocateFile(zip, name.toUtf8().constData(), 2) != UNZ_OK)
        return Result::Missing;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Result::Damaged;
    if (info.uncompressed_size > quint64(maxBytes))
        return Result::TooLarge;
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Result::Damaged;

    const qint64 size = qint64(info.uncompressed_size);
    data->resize(size);
    qint64 done = 0;
    bool ok = true;
    while (done < size) {
        const int chunk = int(std::min<qint64>(size - done, 1 << 20));
        const int got = unzReadCurrentFile(zip, data->data() + done, unsigned(chunk));
        if (got <= 0) {
            ok = false;
            break;
        }
        done += got;
    }
    // Data beyond the declared size means the declaration lied: refuse the part.
    char extra;
    if (ok && unzReadCurrentFile(zip, &extra, 1) != 0)
        ok = false;
    // Closing checks the CRC once the whole part has been read.
    if (unzCloseCurrentFile(zip) != UNZ_OK)
        ok = false;
    if (!ok) {
        data->clear();
        return Result::Damaged;
    }
    return Result::Ok;
}
