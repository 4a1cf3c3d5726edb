#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/components/AnimatedCursor.h"

namespace {

std::string Dword(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int index = 0; index < 4; ++index) {
    bytes[index] = static_cast<char>((value >> (8 * index)) & 0xFF);
  }
  return bytes;
}

std::string Dwords(const std::vector<std::uint32_t>& values) {
  std::string bytes;
  for (std::uint32_t value : values) {
    bytes += Dword(value);
  }
  return bytes;
}

std::string Chunk(const std::string& id, const std::string& data) {
  return id + Dword(static_cast<std::uint32_t>(data.size())) + data +
         (data.size() % 2 != 0 ? std::string(1, '\0') : std::string());
}

QByteArray Riff(const std::string& body) {
  const std::string file =
      "RIFF" + Dword(static_cast<std::uint32_t>(body.size() + 4)) + "ACON" + body;
  return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

std::string Header(std::uint32_t frames, std::uint32_t steps, std::uint32_t jiffies,
                   std::uint32_t flags) {
  return Chunk("anih", Dwords({36, frames, steps, 0, 0, 0, 0, jiffies, flags}));
}

// A 16 x 16 frame filled with `colour`: an .ico, made a .cur with hot spot (3, 5) when asked.
std::string Frame(QRgb colour, bool cursor) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "ICO");
  EXPECT_TRUE(writer.write(image));
  std::string file(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (cursor) {
    file[2] = 2;
    file[10] = 3;
    file[11] = 0;
    file[12] = 5;
    file[13] = 0;
  }
  return file;
}

std::string Frames(const std::vector<std::string>& frames) {
  std::string icons;
  for (const std::string& frame : frames) {
    icons += Chunk("icon", frame);
  }
  return Chunk("LIST", "fram" + icons);
}

const std::string RedFrame = Frame(qRgb(255, 0, 0), true);
const std::string BlueFrame = Frame(qRgb(0, 0, 255), true);

QRgb CentreColour(const QCursor& cursor) {
  return cursor.pixmap().toImage().pixel(8, 8);
}

TEST(ReadAnimatedCursor, ReadsOurBusyCursor) {
  QFile file(":/vignetrix/CURSOR1.ani");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const auto cursor = ui::ReadAnimatedCursor(file.readAll());
  ASSERT_TRUE(cursor.has_value());
  ASSERT_EQ(cursor->frames.size(), 15u);
  EXPECT_EQ(cursor->sequence, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(cursor->durationsMs, std::vector<int>(15, 67));
  EXPECT_EQ(cursor->frames[0].pixmap().size(), QSize(32, 32));
  EXPECT_EQ(cursor->frames[0].hotSpot(), QPoint(16, 16));
  EXPECT_NE(cursor->frames[0].pixmap().toImage(), cursor->frames[1].pixmap().toImage());
}

TEST(ReadAnimatedCursor, EveryTruncationOfOurBusyCursorGivesNothing) {
  QFile file(":/vignetrix/CURSOR1.ani");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  // The RIFF size is made to match each cut, so the cut lands inside a chunk or a frame.
  for (qsizetype length = 12; length < whole.size(); length += 61) {
    QByteArray cut = whole.left(length);
    cut.replace(4, 4, QByteArray::fromStdString(Dword(static_cast<std::uint32_t>(length - 8))));
    EXPECT_FALSE(ui::ReadAnimatedCursor(cut).has_value()) << length;
  }
}

TEST(ReadAnimatedCursor, FollowsSequenceRatesAndHotSpots) {
  const QByteArray file =
      Riff(Chunk("LIST", "INFOodd") + Header(2, 3, 10, 0x3) + Chunk("seq ", Dwords({1, 0, 1})) +
           Chunk("rate", Dwords({6, 12, 0})) + Frames({RedFrame, BlueFrame}));
  const auto cursor = ui::ReadAnimatedCursor(file);
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->sequence, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(cursor->durationsMs, (std::vector<int>{100, 200, 17}));
  ASSERT_EQ(cursor->frames.size(), 2u);
  EXPECT_EQ(CentreColour(cursor->frames[0]), qRgb(255, 0, 0));
  EXPECT_EQ(CentreColour(cursor->frames[1]), qRgb(0, 0, 255));
  EXPECT_EQ(cursor->frames[0].hotSpot(), QPoint(3, 5));
}

TEST(ReadAnimatedCursor, WithoutRateOrSequenceEveryFrameTakesTheHeaderRate) {
  const auto cursor = ui::ReadAnimatedCursor(
      Riff(Header(2, 2, 3, 0x1) + Frames({RedFrame, Frame(qRgb(0, 255, 0), false)})));
  ASSERT_TRUE(cursor.has_value());
  EXPECT_EQ(cursor->sequence, (std::vector<int>{0, 1}));
  EXPECT_EQ(cursor->durationsMs, (std::vector<int>{50, 50}));
  EXPECT_EQ(cursor->frames[1].hotSpot(), QPoint(8, 8));
}

std::string WithBitmapWidth(std::string frame, std::uint32_t width) {
  frame.replace(22 + 4, 4, Dword(width));
  return frame;
}

TEST(ReadAnimatedCursor, GivesNothingForMalformedFiles) {
  const std::string good = Header(2, 2, 6, 0x1) + Frames({RedFrame, BlueFrame});
  const QByteArray goodFile = Riff(good);
  ASSERT_TRUE(ui::ReadAnimatedCursor(goodFile).has_value());

  QByteArray wrongForm = goodFile;
  wrongForm.replace(8, 4, "AVI ");
  QByteArray overlongRiff = goodFile;
  overlongRiff.replace(4, 4, QByteArray::fromStdString(Dword(goodFile.size())));
  std::string lastFrameCut = BlueFrame;
  lastFrameCut.resize(lastFrameCut.size() - 10);
  std::string pastTheEnd = BlueFrame;
  pastTheEnd.replace(6 + 12, 4, Dword(0xFFFFFFF0));

  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", QByteArray()},
      {"RIFF header only", goodFile.left(12)},
      {"truncated file", goodFile.left(goodFile.size() - 7)},
      {"not ACON", wrongForm},
      {"RIFF size past the end", overlongRiff},
      {"chunk overruns the file", Riff(Header(2, 2, 6, 0x1) + "LIST" + Dword(5000) + "fram")},
      {"cut chunk header", Riff(good + "seq")},
      {"no header", Riff(Frames({RedFrame, BlueFrame}))},
      {"header of the wrong size",
       Riff(Chunk("anih", Dwords({40, 2, 2, 0, 0, 0, 0, 6, 1})) + Frames({RedFrame, BlueFrame}))},
      {"short header", Riff(Chunk("anih", Dwords({36, 2, 2})) + Frames({RedFrame, BlueFrame}))},
      {"no frames", Riff(Header(0, 1, 6, 0x1) + Frames({}))},
      {"absurd frame count", Riff(Header(1000000, 2, 6, 0x1) + Frames({RedFrame, BlueFrame}))},
      {"absurd step count", Riff(Header(2, 0x7FFFFFFF, 6, 0x1) + Frames({RedFrame, BlueFrame}))},
      {"raw bitmap frames", Riff(Header(2, 2, 6, 0x0) + Frames({RedFrame, BlueFrame}))},
      {"fewer frames than announced", Riff(Header(3, 3, 6, 0x1) + Frames({RedFrame, BlueFrame}))},
      {"more steps than frames without a sequence",
       Riff(Header(2, 3, 6, 0x1) + Frames({RedFrame, BlueFrame}))},
      {"sequence announced but missing",
       Riff(Header(2, 2, 6, 0x3) + Frames({RedFrame, BlueFrame}))},
      {"sequence names a missing frame",
       Riff(Header(2, 2, 6, 0x3) + Chunk("seq ", Dwords({0, 2})) + Frames({RedFrame, BlueFrame}))},
      {"sequence of the wrong length",
       Riff(Header(2, 2, 6, 0x3) + Chunk("seq ", Dwords({0})) + Frames({RedFrame, BlueFrame}))},
      {"rates of the wrong length", Riff(Header(2, 2, 6, 0x1) + Chunk("rate", Dwords({6, 6, 6})) +
                                         Frames({RedFrame, BlueFrame}))},
      {"absurd rate", Riff(Header(2, 2, 6, 0x1) + Chunk("rate", Dwords({6, 0xFFFFFFFF})) +
                           Frames({RedFrame, BlueFrame}))},
      {"frame that does not decode",
       Riff(Header(2, 2, 6, 0x1) + Frames({RedFrame, "garbage garbage"}))},
      {"frame cut short", Riff(Header(2, 2, 6, 0x1) + Frames({RedFrame, lastFrameCut}))},
      {"frame image past its end", Riff(Header(2, 2, 6, 0x1) + Frames({RedFrame, pastTheEnd}))},
      {"absurd frame width",
       Riff(Header(2, 2, 6, 0x1) + Frames({RedFrame, WithBitmapWidth(BlueFrame, 100000)}))},
  };
  for (const auto& [name, file] : cases) {
    EXPECT_FALSE(ui::ReadAnimatedCursor(file).has_value()) << name;
  }
}

}  // namespace
