// Streams behave as configured: whole, in pieces, failing after K bytes, claiming
// more than was offered, endless; never touching memory past the given buffer.
#include "tools/host/Streams.h"

#include <gtest/gtest.h>

namespace kit::host {
namespace {

// Reads until 0 or an error, in requests of `request` bytes; returns the text read
// and the last result.
std::pair<std::string, int64_t> readAll(const clap_istream_t* s, uint64_t request, int maxCalls = 100000) {
  std::string text;
  std::string buffer(request + 1, '#');  // one guard byte past the request
  int64_t r = 0;
  for (int i = 0; i < maxCalls; ++i) {
    r = s->read(s, buffer.data(), request);
    EXPECT_EQ(buffer[request], '#');
    if (r <= 0) break;
    text.append(buffer.data(), std::min<uint64_t>(uint64_t(r), request));
  }
  return {text, r};
}

TEST(Streams, InputStreamBehaviours) {
  const std::string data(10000, 'x');
  {
    InputStream whole(data);
    auto [text, last] = readAll(whole.stream(), 4096);
    EXPECT_EQ(text, data);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(whole.reads(), 4u);  // 4096 + 4096 + 1808 + the final 0
  }
  {
    InputStream pieces(data, {.piece = 3});
    auto [text, last] = readAll(pieces.stream(), 4096);
    EXPECT_EQ(text, data);
    EXPECT_EQ(pieces.reads(), 3335u);  // ceil(10000 / 3) pieces and the final 0
  }
  {
    // Random pieces of 1 to 7 bytes: every byte arrives, in more calls than pieces of 7
    // and fewer than pieces of 1.
    InputStream uneven(data, {.piece = 7, .randomPieces = 5});
    auto [text, last] = readAll(uneven.stream(), 4096);
    EXPECT_EQ(text, data);
    EXPECT_GT(uneven.reads(), 10000u / 7 + 1);
    EXPECT_LT(uneven.reads(), 10000u / 2);
    OutputStream written({.piece = 7, .randomPieces = 5});
    uint64_t offered = 0;
    while (offered < data.size()) {
      const int64_t n =
          written.stream()->write(written.stream(), data.data() + offered, data.size() - offered);
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 7);
      offered += uint64_t(n);
    }
    EXPECT_EQ(written.data(), data);
    EXPECT_EQ(written.writes(), uneven.reads() - 1) << "the same seed gives the same pieces";
  }
  {
    InputStream failing(data, {.failAfter = 5000});
    auto [text, last] = readAll(failing.stream(), 4096);
    EXPECT_EQ(text.size(), 5000u);
    EXPECT_EQ(last, -1);
  }
  {
    InputStream liar("abc", {.overReport = 10});
    char buffer[8] = {};
    const clap_istream_t* s = liar.stream();
    EXPECT_EQ(s->read(s, buffer, 8), 13);
    EXPECT_EQ(liar.delivered(), 3u);
  }
  {
    InputStream endless("ab", {}, true);
    auto [text, last] = readAll(endless.stream(), 5, 3);
    EXPECT_EQ(text,
              "ababababab"
              "ababa");
    EXPECT_GT(last, 0);
  }
}

TEST(Streams, OutputStreamBehaviours) {
  const std::string data = "kit-state 1\nkey=value\n";
  auto writeAll = [&](OutputStream& out) {
    const clap_ostream_t* s = out.stream();
    uint64_t done = 0;
    int64_t r = 0;
    while (done < data.size()) {
      r = s->write(s, data.data() + done, data.size() - done);
      if (r <= 0) break;
      done += uint64_t(r);
    }
    return r;
  };
  OutputStream whole;
  EXPECT_GT(writeAll(whole), 0);
  EXPECT_EQ(whole.data(), data);
  EXPECT_EQ(whole.writes(), 1u);

  OutputStream pieces({.piece = 4});
  writeAll(pieces);
  EXPECT_EQ(pieces.data(), data);
  EXPECT_EQ(pieces.writes(), (data.size() + 3) / 4);

  OutputStream failing({.failAfter = 5});
  EXPECT_EQ(writeAll(failing), -1);
  EXPECT_EQ(failing.data(), data.substr(0, 5));

  OutputStream refusing({.acceptNothing = true});
  EXPECT_EQ(writeAll(refusing), 0);
  EXPECT_TRUE(refusing.data().empty());

  OutputStream liar({.overReport = 100});
  const clap_ostream_t* s = liar.stream();
  EXPECT_EQ(s->write(s, "ab", 2), 102);
  EXPECT_EQ(liar.data(), "ab");
}

}  // namespace
}  // namespace kit::host
