/*
 * Decodes a text file piece by piece, after a first pass through the whole of it that settles the
 * encoding. open() looks at the byte-order mark, runs next() to the end while the flags for
 * invalid and zero bytes gather, and then picks the coding and rewinds, so the caller's own calls
 * of next() start at the first piece. Bytes of a cut UTF-8 character travel to the next piece in
 * carried_, while for UTF-16 the decoder keeps them itself.
 */
#include "platform/sheet/text_file_pieces.h"

#include <cstring>

namespace {

constexpr qint64 PieceBytes = qint64(1) << 20;

QString TooLarge(qint64 maxBytes) { return QStringLiteral("the file is larger than %1 MB").arg(maxBytes >> 20); }

}  // namespace

bool TextFilePieces::open(const QString& path, qint64 maxBytes, QString* error) {
    file_.setFileName(path);
    maxBytes_ = maxBytes;
    if (!file_.open(QIODevice::ReadOnly)) {
        *error = file_.errorString();
        return false;
    }
    if (file_.size() > maxBytes) {
        *error = TooLarge(maxBytes);
        return false;
    }
    const QByteArray start = file_.peek(4);
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(start);
    if (marked == QStringConverter::Utf16LE || marked == QStringConverter::Utf16BE) {
        coding_ = marked == QStringConverter::Utf16LE ? Coding::Utf16LE : Coding::Utf16BE;
        bom_ = 0;  // the decoder drops it
    } else {
        coding_ = Coding::Utf8;
        bom_ = start.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    }
    rewind();
    QString piece;
    while (next(&piece)) {
    }
    if (stopped_) {
        *error = QStringLiteral("the work was stopped");
        return false;
    }
    if (!failed_.isEmpty()) {
        *error = failed_;
        return false;
    }
    // Invalid bytes refuse only a file marked as UTF-16; without a mark they lead to Latin1 below,
    // where every byte is a character.
    if (zeroByte_ || (invalid_ && coding_ != Coding::Utf8)) {
        *error = QStringLiteral("the file is no text file");
        return false;
    }
    if (invalid_)
        coding_ = Coding::Latin1;
    rewind();
    return true;
}

// failed_ and stopped_ are left as they are, so next() gives nothing more after a failure or a
// stop.
void TextFilePieces::rewind() {
    file_.seek(bom_);
    carried_.clear();
    utf16_.reset();
    if (coding_ == Coding::Utf16LE || coding_ == Coding::Utf16BE)
        utf16_.emplace(coding_ == Coding::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    first_ = true;
    invalid_ = zeroByte_ = false;
}

// The bytes up to the last whole character: a UTF-8 sequence cut by the piece's end
// waits for the next piece, as each piece is decoded on its own (a sequence cut by the
// file's end is no UTF-8).
qsizetype TextFilePieces::wholeCharacters(const QByteArray& bytes) const {
    const qsizetype n = bytes.size();
    if (coding_ != Coding::Utf8)
        return n;
    // For a piece ending in E2 82, the byte 82 continues a character and E2, two from the end,
    // starts one of three bytes, so both wait. Four continuing bytes in a row are no UTF-8 and go
    // on to the decoder, which marks them invalid.
    for (qsizetype back = 1; back <= 4 && back <= n; ++back) {
        const uchar b = uchar(bytes.at(n - back));
        if ((b & 0xC0) == 0x80)
            continue;
        const qsizetype length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

QString TextFilePieces::decode(QByteArrayView bytes) {
    if (coding_ == Coding::Latin1)
        return QString::fromLatin1(bytes);
    if (utf16_) {
        QString text = utf16_->decode(bytes);
        invalid_ |= utf16_->hasError();
        return text;
    }
    // Only the file's start may lose a byte-order mark; one further on is a character.
    QStringDecoder::Flags flags = QStringDecoder::Flag::Stateless;
    if (!first_)
        flags |= QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder utf8(QStringConverter::Utf8, flags);
    QString text = utf8.decode(bytes);
    invalid_ |= utf8.hasError();
    return text;
}

bool TextFilePieces::next(QString* piece) {
    if (!failed_.isEmpty() || stopped_)
        return false;
    if (going_ && !going_()) {
        stopped_ = true;
        return false;
    }
    QByteArray bytes = std::exchange(carried_, QByteArray());
    const qsizetype before = bytes.size();
    bytes.resize(before + PieceBytes);
    const qint64 read = file_.read(bytes.data() + before, PieceBytes);
    if (read < 0) {
        failed_ = file_.errorString();
        return false;
    }
    bytes.resize(before + read);
    if (file_.pos() > maxBytes_) {
        failed_ = TooLarge(maxBytes_);  // the file grew since it was opened
        return false;
    }
    if (bytes.isEmpty())
        return false;
    const bool atEnd = read == 0 || file_.atEnd();
    // At the file's end nothing is held back, so a cut character reaches the decoder and counts as
    // invalid.
    const qsizetype whole = atEnd ? bytes.size() : wholeCharacters(bytes);
    carried_ = bytes.sliced(whole);
    bytes.truncate(whole);
    // Plain letters in UTF-16 have a zero byte each, so there the test is made on the decoded
    // characters instead.
    if (!utf16_ && std::memchr(bytes.constData(), 0, size_t(whole)))
        zeroByte_ = true;
    *piece = decode(bytes);
    first_ = false;
    if (utf16_)
        zeroByte_ |= piece->contains(QChar(0));
    return true;
}
