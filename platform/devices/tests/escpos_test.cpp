// ESC/POS bytes of the tagged receipt text, and raw output to a file and to a TCP port.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/devices/escpos.h"
#include "platform/testing/testing.h"

namespace {

TEST(EscPos, TagsBecomeTheirCommands) {
  const std::string b = devices::EscPosDeTags("</zera>PEÇA\n<ean13>789123456789</ean13>FIM</corte_total>", 2);
  const std::string esperado = std::string("\x1B@\x1Bt\x10", 5) + "PE\xC7" "A\n" +
                               std::string("\x1DH\x02\x1Dh\x50\x1Dw\x02\x1Dk\x43\x0C", 13) + "789123456789\n" +
                               "FIM\n\n" + std::string("\x1DV\x00", 3);
  EXPECT_EQ(b, esperado);
  EXPECT_EQ(devices::EscPosDeTags("a\r\nb"), "a\nb");
  EXPECT_EQ(devices::EscPosDeTags("€ ☃"), "\x80 ?");
  EXPECT_THROW(devices::EscPosDeTags("<ean13>123</ean13>"), std::invalid_argument);
}

// Nested modes keep each other: closing the bold leaves double height and width on.
TEST(EscPos, PrintModesAndDoubleRule) {
  const std::string b = devices::EscPosDeTags("<a><n><e>LOJA</e></n></a>\n</linha_dupla>\n<in>T</in>", 0, 8);
  const std::string esperado = std::string("\x1B!\x10\x1B!\x18\x1B!\x38", 9) + "LOJA" +
                               std::string("\x1B!\x18\x1B!\x10\x1B!\x00", 9) + "\n========\n" +
                               std::string("\x1D" "B\x01", 3) + "T" + std::string("\x1D" "B\x00", 3);
  EXPECT_EQ(b, esperado);
}

TEST(EscPos, RawGoesToAFileOrANetworkPrinter) {
  testing_support::TempDir d;
  devices::EnviaRaw((d / "lp0").string(), "AB");
  devices::EnviaRaw((d / "lp0").string(), "C");
  EXPECT_EQ(testing_support::readFile(d / "lp0"), "ABC");
  EXPECT_THROW(devices::EnviaRaw((d / "nada" / "lp0").string(), "x"), std::runtime_error);

  // A loopback "printer" on a free port keeps what it receives.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  std::string recebido;
  std::thread impressora([&] {
    const int c = accept(s, nullptr, nullptr);
    char buf[256];
    ssize_t k;
    while ((k = read(c, buf, sizeof buf)) > 0) recebido.append(buf, static_cast<std::size_t>(k));
    close(c);
  });
  const std::string bytes = devices::EscPosDeTags("</zera>ETIQUETA</corte_total>");
  devices::EnviaRaw("tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port)), bytes);
  impressora.join();
  close(s);
  EXPECT_EQ(recebido, bytes);
  EXPECT_THROW(devices::EnviaRaw("tcp:127.0.0.1:1", "x"), std::runtime_error);
}

}  // namespace
