/*
 * Builds image files byte by byte in memory for the loading tests, most of them declaring huge
 * pictures, many frames or long unpacked text while staying small on disk. Compression is written
 * out by hand so that a huge run costs a few bits: deflate streams made of 258-byte matches,
 * one-symbol VP8L and JPEG Huffman codes, and GIF LZW codes that each stand for one more pixel
 * than the last. Container helpers frame a body with its length and checksum (PNG chunks, RIFF
 * chunks, JPEG segments), and the public builders stack these. hostileFiles and largeFiles pair
 * each file with the refusal message it should give, empty where it must open.
 */
#include "image_files.h"

#include <QDataStream>
#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace trimconv::image_files {

namespace {

// Bits packed from the least significant end, as deflate, LZW in GIF and VP8L want them.
class BitWriter {
public:
    // Writes the low `count` bits of value, lowest first, so an LSB-first reader gets value back
    // unchanged; count may go up to 64.
    void bits(quint64 value, int count) {
        for (int i = 0; i < count; ++i) {
            bit(static_cast<int>((value >> i) & 1U));
        }
    }
    // Huffman codes in deflate go most significant bit first.
    void huffman(unsigned code, int length) {
        // Emitted from the top bit down, e.g. huffman(0x30, 8) puts 0,0,1,1,0,0,0,0 in that order
        // into the next bit positions.
        for (int i = length - 1; i >= 0; --i) {
            bit(static_cast<int>((code >> i) & 1U));
        }
    }
    // value must be 0 or 1; each bit lands above those already in the current byte, and a byte
    // goes out once eight are filled, so out_ holds only whole bytes until finish.
    void bit(int value) {
        current_ |= value << filled_;
        if (++filled_ == 8) {
            out_.append(static_cast<char>(current_));
            current_ = 0;
            filled_ = 0;
        }
    }
    // Pads the partial last byte to a whole one; a stream already on a byte boundary gains
    // nothing. out_ is not cleared, so one writer serves one stream.
    QByteArray finish(bool padWithOnes = false) {
        while (filled_ != 0) {
            bit(padWithOnes ? 1 : 0);
        }
        return out_;
    }

private:
    QByteArray out_;
    int current_ = 0;
    int filled_ = 0;
};

// Fixed deflate codes: literals 0 to 143 take the 8-bit codes from 0x30, 144 to 255 the 9-bit
// codes from 0x190; a space (32), for example, becomes 0x50 in 8 bits.
void literal(BitWriter& w, quint8 value) {
    if (value < 144) {
        w.huffman(0x30U + value, 8);
    } else {
        w.huffman(0x190U + (value - 144U), 9);
    }
}

// A deflate block of `matches` 258-byte copies of the byte before, two bits each: a dynamic
// block whose only codes are that length (1 bit), a literal and the end (2 bits each), distance 1.
void matchBlock(BitWriter& w, qint64 matches) {
    // Not the last block, so the stream goes on into the closing block that deflateRun writes
    // after it.
    w.bits(0, 1);
    w.bits(2, 2);  // dynamic codes
    w.bits(29, 5); // 286 length codes
    w.bits(0, 5);  // 1 distance code
    w.bits(14, 4); // 18 code-length code lengths
    // In their stored order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: 18 and 1 get 2 bits, 2 gets 1.
    for (const int length : {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2}) {
        w.bits(static_cast<quint64>(length), 3);
    }
    // Canonical code-length codes: 2 -> "0", 1 -> "10", 18 -> "11" (runs of zeros, 7 extra bits).
    const auto zeros = [&w](int count) {
        w.huffman(3, 2);
        w.bits(static_cast<quint64>(count - 11), 7);
    };
    // The lengths follow in symbol order, 286 literal and length codes then the one distance code:
    // 1 + 127 + 128 + 1 + 28 + 1 + 1 = 287 entries. Literal 0 is never used by the matches, but
    // with it the lengths 1, 2 and 2 make a complete code.
    w.huffman(0, 1); // literal 0: 2 bits
    zeros(127);
    zeros(128);
    w.huffman(0, 1); // 256 (end): 2 bits
    zeros(28);
    w.huffman(2, 2); // 285 (length 258): 1 bit
    w.huffman(2, 2); // distance 0: 1 bit
    // Resulting codes: 285 -> "0", 0 -> "10", 256 -> "11"; distance 0 -> "0".
    for (qint64 k = 0; k < matches; ++k) {
        w.bits(0, 2);
    }
    // "11", the end of this block.
    w.huffman(3, 2);
}

// Raw deflate of prefix, `count` copies of `fill`, suffix: literals in blocks of fixed codes
// around the run, which goes in one block of 258-byte matches.
QByteArray deflateRun(const QByteArray& prefix, quint8 fill, qint64 count, const QByteArray& suffix) {
    // The fill byte goes once as a literal before any match, so a distance-1 copy repeats it even
    // when the prefix ends in another byte. For count 1000: one literal, (1000 - 1) / 258 = 3
    // matches and 999 % 258 = 225 literals, 1 + 774 + 225 = 1000. With count 0 no fill is written:
    // the literal and match branches are skipped and the remainder loop's bound is -1.
    BitWriter w;
    w.bits(0, 1);
    w.bits(1, 2); // fixed codes
    for (const char c : prefix) {
        literal(w, static_cast<quint8>(c));
    }
    if (count > 0) {
        literal(w, fill);
    }
    // End of block is code 256, seven zero bits in the fixed code.
    w.huffman(0, 7); // end of block
    if (count > 258) {
        matchBlock(w, (count - 1) / 258);
    }
    // The closing block uses fixed codes again and is marked last, so the decoder stops after its
    // end code.
    w.bits(1, 1); // last block
    w.bits(1, 2);
    for (qint64 k = 0; k < (count - 1) % 258; ++k) {
        literal(w, fill);
    }
    for (const char c : suffix) {
        literal(w, static_cast<quint8>(c));
    }
    w.huffman(0, 7);
    return w.finish();
}

// PNG and JPEG fields are big-endian; RIFF, GIF, ICO and the "II" TIFF files use the little-endian
// writers below.
void put32be(QByteArray& out, quint32 v) {
    for (int s = 24; s >= 0; s -= 8) {
        out.append(static_cast<char>((v >> s) & 0xffU));
    }
}
void put16be(QByteArray& out, quint32 v) {
    out.append(static_cast<char>((v >> 8) & 0xffU)).append(static_cast<char>(v & 0xffU));
}
void put32le(QByteArray& out, quint32 v) {
    for (int s = 0; s <= 24; s += 8) {
        out.append(static_cast<char>((v >> s) & 0xffU));
    }
}
void put24le(QByteArray& out, quint32 v) {
    for (int s = 0; s <= 16; s += 8) {
        out.append(static_cast<char>((v >> s) & 0xffU));
    }
}
void put16le(QByteArray& out, quint32 v) {
    out.append(static_cast<char>(v & 0xffU)).append(static_cast<char>((v >> 8) & 0xffU));
}

// zlib's CRC-32 carried on from start: 0 begins a fresh sum, and a previous result extends it over
// more pieces, as svgz does across its spaces.
quint32 crc(const QByteArray& bytes, quint32 start = 0) {
    return static_cast<quint32>(
        crc32(start, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
}

// The length field counts the body only, while the CRC covers the four type letters and the body;
// type must point at four characters.
QByteArray pngChunk(const char* type, const QByteArray& body) {
    QByteArray out;
    put32be(out, static_cast<quint32>(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    put32be(out, crc(typed));
    return out;
}

// Colour type 6 has four channels, 2 has three, any other is counted as one. For width 16384, four
// channels and 16 bits, rowBytes is 16384 x 4 x 16 / 8 = 131072; the data chunk unpacks to height
// rows of a filter byte 0 and that many zero bytes. There is no signature, so png and mng add
// their own.
QByteArray pngLayer(quint32 width, quint32 height, int bitDepth, int colourType) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    const qint64 rowBytes = (qint64{width} * channels * bitDepth + 7) / 8;
    QByteArray ihdr;
    put32be(ihdr, width);
    put32be(ihdr, height);
    ihdr.append(static_cast<char>(bitDepth)).append(static_cast<char>(colourType)).append(QByteArray(3, '\0'));
    return pngChunk("IHDR", ihdr) + pngChunk("IDAT", zlibZeros(qint64{height} * (1 + rowBytes))) + pngChunk("IEND", {});
}

// A zlib stream (RFC 1950) of `count` copies of `fill`.
QByteArray zlibRun(quint8 fill, qint64 count) {
    // Header 0x78 0x01 is deflate with a 32 KiB window, its check bits making 0x7801 a multiple of
    // 31. The Adler-32 is fed 1 MiB of fill at a time, so a count of gigabytes costs time but
    // never a buffer of that size.
    QByteArray out("\x78\x01", 2);
    out += deflateRun({}, fill, count, {});
    const QByteArray block(1 << 20, static_cast<char>(fill));
    uLong sum = adler32(0, nullptr, 0);
    for (qint64 left = count; left > 0; left -= block.size()) {
        const auto n = static_cast<uInt>(std::min<qint64>(left, block.size()));
        sum = adler32(sum, reinterpret_cast<const Bytef*>(block.constData()), n);
    }
    put32be(out, static_cast<quint32>(sum));
    return out;
}

// Only the signature and the header of a square 8-bit grey picture; callers append their own data
// chunks and IEND.
QByteArray pngHeader(quint32 side) {
    QByteArray ihdr;
    put32be(ihdr, side);
    put32be(ihdr, side);
    ihdr.append('\x08').append(QByteArray(4, '\0')); // 8-bit grey
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr);
}

// The size field leaves out the pad byte that keeps every chunk at an even length.
QByteArray riffChunk(const char* type, const QByteArray& body) {
    QByteArray out(type, 4);
    put32le(out, static_cast<quint32>(body.size()));
    out += body;
    if (body.size() % 2 != 0) {
        out.append('\0');
    }
    return out;
}

// The length counts its own two bytes and the body but not the marker.
QByteArray jpegSegment(quint8 marker, const QByteArray& body) {
    QByteArray out;
    out.append('\xff').append(static_cast<char>(marker));
    put16be(out, static_cast<quint32>(body.size() + 2));
    return out + body;
}

// One flat quantisation table and Huffman tables of one code each, "0": difference 0 for DC,
// end of block for AC.
QByteArray jpegTables() {
    // table holds the counts of codes by length 1 to 16; one code of length 1 is the single code
    // "0", whose symbol 0 follows each table. The quantisation table has id 0 and 8-bit entries,
    // all 1.
    QByteArray table(16, '\0');
    table[0] = 1;
    return jpegSegment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1')) +
           jpegSegment(0xC4, QByteArray(1, '\x00') + table + QByteArray(1, '\0') + QByteArray(1, '\x10') + table +
                                 QByteArray(1, '\0'));
}

QByteArray jpegFrame(quint8 marker, int side, int components) {
    // 8-bit samples, height and width both side, then each component gets id c, sampling 1 x 1 and
    // quantisation table 0; the marker picks baseline (0xC0) or progressive (0xC2).
    QByteArray sof(1, '\x08');
    put16be(sof, static_cast<quint32>(side));
    put16be(sof, static_cast<quint32>(side));
    sof.append(static_cast<char>(components));
    for (int c = 1; c <= components; ++c) {
        sof.append(static_cast<char>(c)).append('\x11').append('\0');
    }
    return jpegSegment(marker, sof);
}

} // namespace

QByteArray zlibZeros(qint64 count) {
    QByteArray out("\x78\x01", 2);
    out += deflateRun({}, 0, count, {});
    // Adler-32 of zeros: the first sum stays 1, the second adds it once per byte.
    put32be(out, static_cast<quint32>((count % 65521) << 16 | 1));
    return out;
}

QByteArray png(quint32 width, quint32 height, int bitDepth, int colourType) {
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngLayer(width, height, bitDepth, colourType);
}

QByteArray pngWithTextChunks(quint32 side, int count, qint64 textBytes) {
    // Compressed text alternately without and with international fields, all before the picture.
    const QByteArray zText = QByteArray("Comment\0\0", 9) + zlibRun(' ', textBytes);
    // iTXt body: keyword and zero, compression flag 1, method 0, then an empty language tag and an
    // empty translated keyword, each ended by a zero. With 1100 chunks of 7,900,000 spaces, as
    // hostileFiles asks, the text unpacks to about 8.7 GB.
    const QByteArray iText = QByteArray("Comment\0\1\0\0\0", 12) + zlibRun(' ', textBytes);
    QByteArray out = pngHeader(side);
    // Reserves 12 bytes of framing per chunk; iTXt bodies are three bytes longer, so appending may
    // still grow the array.
    out.reserve(out.size() + count * (zText.size() + 12) + 64);
    for (int k = 0; k < count; ++k) {
        out += k % 2 == 0 ? pngChunk("zTXt", zText) : pngChunk("iTXt", iText);
    }
    // side rows of a filter byte and side grey bytes, all zero: a black picture.
    return out + pngChunk("IDAT", zlibZeros(qint64{side} * (side + 1))) + pngChunk("IEND", {});
}

QByteArray pngWithTrailingData(quint32 side, qint64 trailing) {
    // Zeros beyond the side x (side + 1) the rows need; for 16 GiB extra the deflate stream is
    // about 16 MB, since each byte of matches (four of them) unpacks to 1032 bytes.
    const QByteArray stream = zlibZeros(qint64{side} * (side + 1) + trailing);
    QByteArray out = pngHeader(side);
    constexpr qsizetype kChunk = 1 << 16;
    // 12 bytes of length, type and CRC per 64 KiB chunk, with room for a last partial chunk and
    // IEND.
    out.reserve(out.size() + stream.size() + (stream.size() / kChunk + 2) * 12);
    for (qsizetype at = 0; at < stream.size(); at += kChunk) {
        out += pngChunk("IDAT", stream.mid(at, kChunk));
    }
    return out + pngChunk("IEND", {});
}

QByteArray pngWithEmptyDataChunks(quint32 side, qint64 count, bool beforeRows) {
    // An empty IDAT is 12 bytes, so 200'000'000 / 12 of them, as largeFiles asks, make about 200
    // MB of padding.
    const QByteArray empty = pngChunk("IDAT", {});
    QByteArray padding;
    padding.reserve(count * empty.size());
    for (qint64 k = 0; k < count; ++k) {
        padding += empty;
    }
    const QByteArray rows = pngChunk("IDAT", zlibZeros(qint64{side} * (side + 1)));
    // beforeRows puts the padding between the header and the real data, otherwise between the data
    // and IEND.
    return pngHeader(side) + (beforeRows ? padding + rows : rows + padding) + pngChunk("IEND", {});
}

QByteArray mng(quint32 side, int layers, int bitDepth) {
    QByteArray mhdr;
    // Seven big-endian MHDR fields: frame width and height, ticks per second, a layer count of
    // layers + 1, frame count, play time and simplicity profile.
    for (const quint32 v : {side, side, 1U, static_cast<quint32>(layers) + 1, 1U, 0U, 1U}) {
        put32be(mhdr, v);
    }
    QByteArray out = QByteArray("\x8aMNG\r\n\x1a\n", 8) + pngChunk("MHDR", mhdr);
    for (int k = 0; k < layers; ++k) {
        // Each layer is a full PNG stream without signature, RGBA at bitDepth and all zeros; at
        // side 16384 and 16 bits one layer unpacks to 16384 x 131073 = 2,147,500,032 bytes.
        out += pngLayer(side, side, bitDepth, 6);
    }
    return out + pngChunk("MEND", {});
}

QByteArray progressiveJpeg(int side, int components, int scans) {
    QByteArray out("\xff\xd8", 2);
    if (components == 4) {
        out += jpegSegment(0xEE, QByteArray("Adobe\0\x64\0\0\0\0\0", 12)); // CMYK, untransformed
    }
    out += jpegTables() + jpegFrame(0xC2, side, components);
    // The first scan is the DC scan of every component with table 0; its spectral start, end and
    // approximation bytes are all zero. No entropy-coded bytes follow any scan, so every scan is
    // empty.
    QByteArray dc(1, static_cast<char>(components));
    for (int c = 1; c <= components; ++c) {
        dc.append(static_cast<char>(c)).append('\0');
    }
    out += jpegSegment(0xDA, dc + QByteArray(3, '\0'));
    // Each further scan is an AC scan of one component, 1 + s % components, over coefficients 1 to
    // 63; progressiveJpeg(16384, 1, 10000) so gives 9,999 of them after the DC scan.
    for (int s = 1; s < scans; ++s) {
        QByteArray ac("\x01", 1);
        ac.append(static_cast<char>(1 + s % components)).append('\0').append("\x01\x3f\0", 3);
        out += jpegSegment(0xDA, ac);
    }
    return out + QByteArray("\xff\xd9", 2);
}

QByteArray baselineJpeg(int side) {
    QByteArray out("\xff\xd8", 2);
    out += jpegTables() + jpegFrame(0xC0, side, 1);
    // Two bits a block: no DC change, end of block.
    out += jpegSegment(0xDA, QByteArray("\x01\x01\x00\x00\x3f\x00", 6));
    // One 8 x 8 block per unit of side rounded up: side 16384 gives 2048 x 2048 blocks, 8,388,608
    // bits or exactly 1,048,576 zero bytes. Zero bytes never form 0xFF, so no byte stuffing is
    // needed.
    const qint64 blocks = qint64{(side + 7) / 8} * ((side + 7) / 8);
    out += QByteArray(static_cast<qsizetype>(blocks * 2 / 8), '\0');
    if (blocks * 2 % 8 != 0) {
        // A partial last byte keeps its used top bits 0 and fills the rest with ones; two leftover
        // bits give 0xFC.
        out.append(static_cast<char>(0xff << (blocks * 2 % 8) & 0xff));
    }
    return out + QByteArray("\xff\xd9", 2);
}

namespace {

// A VP8L bitstream of `side` square whose every pixel costs no bits.
QByteArray losslessBits(int side) {
    // Signature 0x2f, then width - 1 and height - 1 in 14 bits each, which caps side at 16384.
    BitWriter w;
    w.bits(0x2f, 8);
    w.bits(static_cast<quint64>(side - 1), 14);
    w.bits(static_cast<quint64>(side - 1), 14);
    w.bits(0, 4); // no alpha hint, version 0
    w.bits(0, 3); // no transform, no colour cache, no meta codes
    // Five one-symbol codes: green 0, red 0, blue 0, alpha 255, distance 0; a pixel costs no bits.
    for (const quint64 symbol : {0U, 0U, 0U, 255U, 0U}) {
        w.bits(1, 2); // simple code, one symbol
        // A one-bit flag says whether the symbol takes 8 bits or 1: 0 fits the short form, 255
        // needs the long one. A one-symbol code reads no bits per use, so every pixel decodes as
        // opaque black with no pixel data at all.
        if (symbol > 1) {
            w.bits(1, 1);
            w.bits(symbol, 8);
        } else {
            w.bits(0, 1);
            w.bits(symbol, 1);
        }
    }
    // finish pads the header and codes to whole bytes; riffChunk adds the size and any pad byte.
    return riffChunk("VP8L", w.finish());
}

QByteArray riffWebp(const QByteArray& body) {
    QByteArray out("RIFF");
    // The RIFF size counts "WEBP" and the chunks but not "RIFF" and the size itself.
    put32le(out, static_cast<quint32>(body.size() + 4));
    return out + "WEBP" + body;
}

} // namespace

QByteArray webp(int side, bool animated) {
    if (animated) {
        return animatedWebp(side, side, 1);
    }
    return riffWebp(losslessBits(side));
}

QByteArray animatedWebp(int canvasSide, int frameSide, int frames) {
    // Flags byte 0x02 sets the animation flag, followed by three reserved bytes; canvas width - 1
    // and height - 1 come in 24 bits each.
    QByteArray vp8x("\x02\0\0\0", 4);
    put24le(vp8x, static_cast<quint32>(canvasSide - 1));
    put24le(vp8x, static_cast<quint32>(canvasSide - 1));
    // ANIM: a background colour of four 0xff bytes and a loop count of 0.
    QByteArray body = riffChunk("VP8X", vp8x) + riffChunk("ANIM", QByteArray("\xff\xff\xff\xff\0\0", 6));
    const QByteArray bits = losslessBits(frameSide);
    for (int k = 0; k < frames; ++k) {
        // Each ANMF: offsets 0 and 0, frame width - 1 and height - 1, duration 100, a zero flags
        // byte, then the VP8L chunk, one bitstream shared by all frames.
        QByteArray frame;
        put24le(frame, 0);
        put24le(frame, 0);
        put24le(frame, static_cast<quint32>(frameSide - 1));
        put24le(frame, static_cast<quint32>(frameSide - 1));
        put24le(frame, 100);
        frame.append('\0');
        body += riffChunk("ANMF", frame + bits);
    }
    return riffWebp(body);
}

QByteArray icoWithPng(quint32 pngSide) {
    const QByteArray image = png(pngSide, pngSide, 8, 0);
    // Icon directory: reserved 0, type 1, one image. The entry claims 16 x 16, one plane and 32
    // bits, while the PNG it points at is pngSide square; its data starts at 22, after the 6-byte
    // header and one 16-byte entry.
    QByteArray out("\0\0\1\0\1\0", 6);
    out.append("\x10\x10\0\0\1\0\x20\0", 8);
    put32le(out, static_cast<quint32>(image.size()));
    put32le(out, 22);
    return out + image;
}

QByteArray gif(int side) {
    QByteArray out("GIF89a");
    put16le(out, static_cast<quint32>(side));
    put16le(out, static_cast<quint32>(side));
    // 0x80 sets the global table flag with size field 0, two entries; background index and aspect
    // ratio are 0.
    out.append("\x80\0\0", 3);                 // two-colour table
    out.append("\x80\x80\x80\xff\xff\xff", 6); // grey, white
    out.append('\x2c');
    out.append(QByteArray(4, '\0'));
    put16le(out, static_cast<quint32>(side));
    put16le(out, static_cast<quint32>(side));
    out.append('\0').append('\x02'); // no local table; LZW codes start at 2 bits
    // LZW of one colour: the n-th code after a clear stands for n pixels. The width follows the
    // decoder's table, which grows by one entry for every code but the first after a clear.
    constexpr unsigned kClear = 4;
    constexpr unsigned kEnd = 5;
    BitWriter w;
    // Code 4 clears and 5 ends; new entries start at 6 and codes begin 3 bits wide, one more than
    // the minimum code size 2.
    int width = 3;
    unsigned next = 6;
    bool first = true;
    qint64 run = 0;
    // put mirrors the decoder: after a clear the first code adds no entry; every later code adds
    // one at next, and when next reaches 1 << width the width grows, up to 12 bits.
    const auto put = [&](unsigned code) {
        w.bits(code, width);
        if (code == kClear) {
            width = 3;
            next = 6;
            first = true;
            run = 0;
            return;
        }
        if (!first) {
            ++next;
            if (next == (1U << width) && width < 12) {
                ++width;
            }
        }
        first = false;
    };
    put(kClear);
    for (qint64 left = qint64{side} * side; left > 0;) {
        // A cycle of 4089 codes after each clear covers 1 + 2 + ... + 4089 = 8,362,005 pixels and
        // leaves next at 4094, so the table is cleared before it reaches 4096 entries.
        if (next >= 4094) {
            put(kClear);
        }
        // Each new code is one pixel longer than the longest so far: 0 for one pixel, then 6 for
        // two, 7 for three; the decoder meets each before defining it and reads it as the previous
        // string plus its first pixel. The last code may be shorter and names an entry already
        // defined, e.g. 7 for three pixels left.
        const qint64 length = std::min(left, run + 1);
        put(length == 1 ? 0U : static_cast<unsigned>(6 + length - 2));
        run = std::max(run, length);
        left -= length;
    }
    put(kEnd);
    const QByteArray data = w.finish();
    // Data goes out in sub-blocks of at most 255 bytes, each after its length byte; the zero block
    // and trailer 0x3b close the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(static_cast<char>(block.size())).append(block);
    }
    return out + QByteArray("\0\x3b", 2);
}

QByteArray animatedGif(int width, int height, const std::vector<GifFrame>& frames) {
    QByteArray out("GIF89a");
    put16le(out, static_cast<quint32>(width));
    put16le(out, static_cast<quint32>(height));
    // 0x81: a global table of four entries, background index 0.
    out.append("\x81\0\0", 3); // four-colour table, background index 0
    out.append("\0\0\0\xff\xff\xff\xff\0\0\0\xff\0", 12);
    for (const GifFrame& frame : frames) {
        out.append("\x21\xf9\x04", 3);
        // Graphic control: disposal in bits 2 to 4, bit 0 when a transparent index is given; a
        // transparent value below 0 writes index 0 with the flag off.
        out.append(static_cast<char>((frame.disposal << 2) | (frame.transparent >= 0 ? 1 : 0)));
        put16le(out, static_cast<quint32>(frame.delayCs));
        out.append(static_cast<char>(std::max(frame.transparent, 0))).append('\0');
        out.append('\x2c');
        put16le(out, static_cast<quint32>(frame.x));
        put16le(out, static_cast<quint32>(frame.y));
        put16le(out, static_cast<quint32>(frame.width));
        put16le(out, static_cast<quint32>(frame.height));
        // 0x81 adds a local table of four entries; 0x40 marks the rows interlaced.
        out.append(static_cast<char>((frame.localTable ? 0x81 : 0) | (frame.interlaced ? 0x40 : 0)));
        if (frame.localTable) {
            out.append("\0\0\xff\xff\xff\0\xff\0\xff\0\xff\xff", 12);
        }
        out.append('\x02');
        // The rows in the order the data holds them.
        std::vector<unsigned char> stored;
        // Pixels past the end of indices are left out, so a frame given fewer indices than width x
        // height carries too little data; one index for a 16383-square frame, as in hostileFiles,
        // gives one pixel.
        const auto row = [&](int y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * frame.width + x;
                if (i < frame.indices.size()) {
                    stored.push_back(frame.indices[i]);
                }
            }
        };
        if (frame.interlaced) {
            // Interlaced passes: every eighth row from 0, every eighth from 4, every fourth from
            // 2, then every second from 1.
            for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
                for (int y = first; y < frame.height; y += step) {
                    row(y);
                }
            }
        } else {
            for (int y = 0; y < frame.height; ++y) {
                row(y);
            }
        }
        // Clear (4), then at most two literals: the decoder's table gains one entry (6), never
        // reaching 8, so every code stays 3 bits wide.
        BitWriter w;
        // Pixels a, b, c become the codes 4, a, b, 4, c; without endCode the data stops after the
        // last pixel.
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (i % 2 == 0) {
                w.bits(4, 3);
            }
            w.bits(stored[i] & 3U, 3);
        }
        if (frame.endCode) {
            w.bits(5, 3);
        }
        const QByteArray data = w.finish();
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(static_cast<char>(block.size())).append(block);
        }
        out.append('\0');
    }
    return out + QByteArray("\x3b", 1);
}

QByteArray gifOfFrames(int count) {
    // Screen 1 x 1, flags 0x81 for a four-entry global table whose 12 bytes are all zero.
    QByteArray out("GIF89a\1\0\1\0\x81\0\0", 13);
    out.append(QByteArray(12, '\0'));
    // Each frame: no extension, a one-pixel image descriptor, LZW of clear, index 0, end.
    const QByteArray frame("\x2c\0\0\0\0\1\0\1\0\0\x02\x02\x44\x01\0", 15);
    for (int k = 0; k < count; ++k) {
        out.append(frame);
    }
    return out + QByteArray("\x3b", 1);
}

// Multiplies by the odd 2654435761 modulo 2^32 and keeps the top 24 bits, which tiffPages writes
// as each pixel's three bytes, top byte first.
quint32 colourOfPage(int page) {
    // Distinct for every page up to 2^24, so a page read in the wrong place shows.
    return static_cast<quint32>(page) * 2654435761U >> 8;
}

QByteArray tiffPages(int pages, quint32 side) {
    // "II" marks little-endian and 42 the TIFF magic; the first directory offset at 4 is written
    // as zero and patched once the first directory's place is known.
    QByteArray out("II*\0\0\0\0\0", 8);
    qsizetype nextPointer = 4; // where the offset of the next directory goes
    // The value goes out as four little-endian bytes, so a single SHORT sits in the field's first
    // two bytes, as TIFF reads it.
    const auto entry = [&out](quint32 tag, quint32 type, quint32 count, quint32 value) {
        put16le(out, tag);
        put16le(out, type);
        put32le(out, count);
        put32le(out, value);
    };
    for (int k = 0; k < pages; ++k) {
        const quint32 colour = colourOfPage(k);
        const auto pixelsAt = static_cast<quint32>(out.size());
        for (quint32 i = 0; i < side * side; ++i) {
            out.append(static_cast<char>(colour >> 16))
                .append(static_cast<char>(colour >> 8))
                .append(static_cast<char>(colour));
        }
        // Keeps the offsets of the bits array and directory even, as TIFF requires word alignment.
        if (out.size() % 2 != 0) {
            out.append('\0');
        }
        const auto bitsAt = static_cast<quint32>(out.size());
        for (int c = 0; c < 3; ++c) {
            put16le(out, 8);
        }
        const auto directoryAt = static_cast<quint32>(out.size());
        // The previous pointer (the header's for page 0, else the last directory's next offset)
        // now points here, chaining pages in order; the last page's pointer stays 0 and ends the
        // chain. A page of side 4 takes 48 pixel bytes, 6 for bits and 114 for its directory, 168
        // in all.
        for (int i = 0; i < 4; ++i) {
            out[nextPointer + i] = static_cast<char>((directoryAt >> (8 * i)) & 0xffU);
        }
        // Nine entries in ascending tag order, types 3 (SHORT) and 4 (LONG): size, three bit
        // depths at bitsAt, compression, photometric, one strip at pixelsAt, three samples, all
        // rows in that strip and its byte count.
        put16le(out, 9);
        entry(256, 4, 1, side);
        entry(257, 4, 1, side);
        entry(258, 3, 3, bitsAt);
        entry(259, 3, 1, 1); // no compression
        entry(262, 3, 1, 2); // RGB
        entry(273, 4, 1, pixelsAt);
        entry(277, 3, 1, 3);
        entry(278, 4, 1, side);
        entry(279, 4, 1, side * side * 3);
        nextPointer = out.size();
        put32le(out, 0);
    }
    return out;
}

QByteArray icoOfPngs(const std::vector<quint32>& sides) {
    QByteArray out("\0\0\1\0", 4);
    put16le(out, static_cast<quint32>(sides.size()));
    std::vector<QByteArray> images;
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const quint32 side = sides[k];
        if (side > 1024) {
            images.push_back(png(side, side, 8, 0)); // black, written without holding its rows
            continue;
        }
        const quint32 rowBytes = side + 1;
        QByteArray rows;
        rows.reserve(static_cast<qsizetype>(rowBytes * side));
        for (quint32 y = 0; y < side; ++y) {
            // Each row is a filter byte 0 and side bytes of grey k * 40, so neighbouring images
            // differ.
            rows.append('\0').append(QByteArray(static_cast<qsizetype>(side), static_cast<char>(k * 40)));
        }
        QByteArray ihdr;
        put32be(ihdr, side);
        put32be(ihdr, side);
        ihdr.append('\x08').append(QByteArray(4, '\0')); // 8-bit grey
        QByteArray packed(static_cast<qsizetype>(compressBound(static_cast<uLong>(rows.size()))), '\0');
        auto packedSize = static_cast<uLongf>(packed.size());
        compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.constData()),
                 static_cast<uLong>(rows.size()));
        packed.resize(static_cast<qsizetype>(packedSize));
        images.push_back(QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", packed) +
                         pngChunk("IEND", {}));
    }
    // Data follows the 6-byte header and a 16-byte entry per image, each entry recording its
    // image's size and offset.
    auto at = static_cast<quint32>(6 + 16 * sides.size());
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const quint32 side = sides[k];
        // Sides of 256 and more are written as 0, which the icon format reads as 256; a 16384
        // image so sits in a directory that says 256.
        out.append(static_cast<char>(side >= 256 ? 0 : side)).append(static_cast<char>(side >= 256 ? 0 : side));
        out.append("\0\0\1\0\x20\0", 6);
        put32le(out, static_cast<quint32>(images[k].size()));
        put32le(out, at);
        at += static_cast<quint32>(images[k].size());
    }
    for (const QByteArray& image : images) {
        out += image;
    }
    return out;
}

QByteArray floatTiff(quint32 side) {
    constexpr quint32 kRows = 16;
    // Side 12000 gives 750 strips of 16 rows, each unpacking to 16 x 12000 x 12 = 2,304,000 bytes
    // of 32-bit float RGB.
    const quint32 strips = (side + kRows - 1) / kRows;
    // Every strip holds the same zeros, so all point at one compressed copy.
    const QByteArray strip = zlibZeros(qint64{kRows} * side * 12);
    // The directory at 8 (count 2, 11 entries of 12 bytes, next offset 4) ends at 146, where the
    // three bit depths go; the three sample formats follow at 152, then the strip offsets, the
    // counts and the one strip.
    const quint32 bitsAt = 8 + 2 + 11 * 12 + 4;
    const quint32 formatAt = bitsAt + 6;
    const quint32 offsetsAt = formatAt + 6;
    const quint32 countsAt = offsetsAt + 4 * strips;
    const quint32 dataAt = countsAt + 4 * strips;
    QByteArray out("II*\0\x08\0\0\0", 8);
    put16le(out, 11);
    const auto entry = [&out](quint32 tag, quint32 type, quint32 count, quint32 value) {
        put16le(out, tag);
        put16le(out, type);
        put32le(out, count);
        put32le(out, value);
    };
    // Entries stay in ascending tag order; 284 set to 1 keeps a pixel's three samples together.
    entry(256, 4, 1, side);
    entry(257, 4, 1, side);
    entry(258, 3, 3, bitsAt);
    entry(259, 3, 1, 8); // deflate
    entry(262, 3, 1, 2); // RGB
    entry(273, 4, strips, offsetsAt);
    entry(277, 3, 1, 3);
    entry(278, 4, 1, kRows);
    entry(279, 4, strips, countsAt);
    entry(284, 3, 1, 1);
    entry(339, 3, 3, formatAt); // floating point samples
    // No further directory.
    put32le(out, 0);
    for (int k = 0; k < 3; ++k) {
        put16le(out, 32);
    }
    for (int k = 0; k < 3; ++k) {
        put16le(out, 3);
    }
    for (quint32 k = 0; k < strips; ++k) {
        put32le(out, dataAt);
    }
    for (quint32 k = 0; k < strips; ++k) {
        put32le(out, static_cast<quint32>(strip.size()));
    }
    return out + strip;
}

QByteArray svgz(qint64 padding) {
    const QByteArray head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><!--)";
    const QByteArray tail = R"(--><rect width="8" height="8"/></svg>)";
    // gzip header: magic, method 8 (deflate), no flags, zero time and extra flags, OS byte 3.
    QByteArray out("\x1f\x8b\x08\0\0\0\0\0\0\x03", 10);
    // The spaces sit inside an XML comment, so any amount of them leaves a valid SVG.
    out += deflateRun(head, ' ', padding, tail);
    // The CRC-32 runs over head, the spaces in 1 MiB pieces and tail, so 1 GiB of padding never
    // needs that much memory.
    quint32 sum = crc(head);
    const QByteArray spaces(1 << 20, ' ');
    for (qint64 left = padding; left > 0; left -= spaces.size()) {
        sum = crc(spaces.left(static_cast<qsizetype>(std::min<qint64>(left, spaces.size()))), sum);
    }
    put32le(out, crc(tail, sum));
    // The gzip length is the unpacked size modulo 2^32; for 1 GiB of padding it is 2^30 plus the
    // head and tail.
    put32le(out, static_cast<quint32>((head.size() + padding + tail.size()) & 0xffffffffU));
    return out;
}

QByteArray gifCutInsideFrame(int k) {
    std::vector<GifFrame> frames;
    // k + 2 frames of 64 x 64, frame i filled with index i % 4, so frame k is never the last.
    for (int i = 0; i <= k + 1; ++i) {
        frames.push_back(
            {0, 0, 64, 64, 1, -1, 4, std::vector<unsigned char>(64 * 64, static_cast<unsigned char>(i % 4))});
    }
    // The frames before k whole (less the trailer), then k's control and descriptor and half its data.
    const qsizetype start = animatedGif(64, 64, std::vector<GifFrame>(frames.begin(), frames.begin() + k)).size() - 1;
    // start is where frame k begins and next where frame k + 1 would, both less the one-byte
    // trailer; the cut at their midpoint falls inside frame k's bytes.
    const qsizetype next =
        animatedGif(64, 64, std::vector<GifFrame>(frames.begin(), frames.begin() + k + 1)).size() - 1;
    return animatedGif(64, 64, frames).left((start + next) / 2);
}

std::vector<ImageFile> hostileFiles() {
    // %1 fills both sides.
    const QString tooLarge = QStringLiteral("the image is %1 x %1 pixels; the largest that opens is 16384 x 16384");
    // Each entry holds a name, the bytes and the refusal message expected, empty where the file
    // must open; those ending in true hold several frames, pages or pictures. The frame totals: 50
    // x 16383^2 = 13,420,134,450 and 6 x 16384^2 = 1,610,612,736, both past 2^29 = 536,870,912.
    // The hidden icon's 23170^2 = 536,848,900 pixels stay just under 2^29 while its side passes
    // 16384.
    return {
        {"mng_16bit_layer.mng", mng(16384, 1, 16),
         "decoding needs about 5120 MiB of memory; the most it may use is 2200 MiB"},
        {"mng_three_16bit_layers.mng", mng(16384, 3, 16),
         "decoding needs about 9216 MiB of memory; the most it may use is 2200 MiB"},
        {"jpeg_10000_empty_scans.jpg", progressiveJpeg(16384, 1, 10000),
         "the JPEG has more than 100 scans; the most that opens is 100"},
        // Decoders skip stray bytes before a marker; the count must too.
        {"jpeg_scans_behind_stray_bytes.jpg",
         progressiveJpeg(16384, 1, 10000).replace(QByteArray("\xff\xda", 2), QByteArray("\0\xff\xda", 3)),
         "the JPEG has more than 100 scans; the most that opens is 100"},
        {"jpeg_progressive_cmyk.jpg", progressiveJpeg(16384, 4, 1),
         "decoding needs about 3072 MiB of memory; the most it may use is 2200 MiB"},
        {"webp_animated_frame.webp", webp(16384, true),
         "decoding needs about 3072 MiB of memory; the most it may use is 2200 MiB"},
        {"ico_hiding_large_png.ico", icoWithPng(23170), tooLarge.arg(23170)},
        {"gif_16384.gif", gif(16384), "the image is 16384 x 16384 pixels; the largest GIF that opens is 16383 x 16383"},
        // Sides near 2^32 overflow a size computed before they are bounded.
        {"mng_header_4g_sides.mng", mng(0xFFFFFFFFU, 0, 8),
         "the image is 4294967295 x 4294967295 pixels; the largest that opens is 16384 x 16384"},
        {"svgz_1_gib.svgz", svgz(qint64{1} << 30),
         "the SVG text is more than 64 MiB once unpacked; the most that opens is 64 MiB"},
        // Frames: pictures far larger than their screen, icon images past the bound together, a
        // file cut inside a later frame, an MNG animation.
        {"gif_50_frames_claiming_16383.gif",
         animatedGif(1, 1, std::vector<GifFrame>(50, GifFrame{0, 0, 16383, 16383, 1, -1, 0, {0}})),
         "its 50 frames decode through 13420134450 pixels; a file's frames may decode to at most 536870912", true},
        {"ico_six_16384.ico", icoOfPngs(std::vector<quint32>(6, 16384)),
         "its 6 frames of 16384 x 16384 pixels decode to 1610612736 pixels; a file's frames may decode to at most "
         "536870912",
         true},
        {"gif_cut_inside_frame_1.gif", gifCutInsideFrame(1),
         "the image data is incomplete: the file ends before its pixels are complete", true},
        {"mng_4_pictures.mng", mng(64, 4, 8), "MNG animations are not read as frames; this one holds 4 pictures", true},
        // What a picture does not need, which a PNG reader may unpack and keep: they open.
        {"png_1100_text_chunks.png", pngWithTextChunks(64, 1100, 7'900'000), {}},
        {"png_16_gib_after_rows.png", pngWithTrailingData(64, qint64{16} << 30), {}},
    };
}

std::vector<ImageFile> largeFiles() {
    // Files that must open near the bounds: the 16-bit RGBA PNG unpacks 2,147,500,032 bytes of
    // rows, and the GIF at 16383 sits one below the side that hostileFiles refuses.
    return {
        {"gif_16383.gif", gif(16383), {}},
        {"tiff_float_12000.tif", floatTiff(12000), {}},
        {"png_16bit_16384.png", png(16384, 16384, 16, 6), {}},
        {"jpeg_16384.jpg", baselineJpeg(16384), {}},
        {"webp_16384.webp", webp(16384, false), {}},
        {"mng_8bit_13800.mng", mng(13800, 1, 8), {}},
        {"png_200_mb_empty_data_before.png", pngWithEmptyDataChunks(64, 200'000'000 / 12, true), {}},
        {"png_200_mb_empty_data_after.png", pngWithEmptyDataChunks(64, 200'000'000 / 12, false), {}},
        {"tiff_4000_pages.tif", tiffPages(4000, 4), {}, true},
        {"webp_3_frames_13000_canvas.webp", animatedWebp(13000, 4, 3), {}, true},
        {"webp_32_frames_4096.webp", animatedWebp(4096, 4096, 32), {}, true},
    };
}

} // namespace trimconv::image_files
