// ESC/POS bytes of the tagged receipt text, and raw output to a file and to a TCP port.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "platform/devices/escpos.h"
#include "platform/testing/testing.h"

namespace {

// Checks the exact bytes for reset, bar code and cut, then line breaks, characters outside the
// code page and a bar code of the wrong length.
TEST(EscPos, TagsBecomeTheirCommands) {
  const std::string b = devices::EscPosDeTags("</zera>PEÇA\n<ean13>789123456789</ean13>FIM</corte_total>", 2);
  // Strings holding a zero byte are given an explicit length, because the constructor would
  // otherwise stop there. "\xC7" and "A" are separate literals because A is a hex digit and would
  // be read into the escape. The 0x0C before the digits is their count, 12, and the line break
  // after them comes from the tag, not from the input.
  const std::string esperado = std::string("\x1B@\x1Bt\x10", 5) + "PE\xC7" "A\n" +
                               std::string("\x1DH\x02\x1Dh\x50\x1Dw\x02\x1Dk\x43\x0C", 13) + "789123456789\n" +
                               "FIM\n\n" + std::string("\x1DV\x00", 3);
  EXPECT_EQ(b, esperado);
  EXPECT_EQ(devices::EscPosDeTags("a\r\nb"), "a\nb");
  // The euro sign exists in the selected page as 0x80, while the snowman has no place there and
  // prints as "?".
  EXPECT_EQ(devices::EscPosDeTags("€ ☃"), "\x80 ?");
  EXPECT_THROW(devices::EscPosDeTags("<ean13>123</ean13>"), std::invalid_argument);
}

// The tag lists height before width, but the command carries width first, each as two bytes with
// the low one first. The first region's width of 290 is 0x0122 and is sent as 22 01.
TEST(EscPos, PageModeRegionsSideBySide) {
  devices::OpcoesEscPos o;
  o.pagina = devices::PaginaCodigo::pcNone;
  // Region: left 290, top 0, height 300 (0x012C), width 325 (0x0145), direction 0.
  const std::string b = devices::EscPosDeTags("<mp><mp_regiao>0,0,300,290,0</mp_regiao></logo>"
                                              "<mp_regiao>290,0,300,325,0</mp_regiao>LOJA</mp>",
                                              o);
  const std::string esperado = std::string("\x1BL", 2) + std::string("\x1BT\x00\x1BW\x00\x00\x00\x00\x22\x01\x2C\x01", 13) +
                               std::string("\x1Cp\x01\x30", 4) +
                               std::string("\x1BT\x00\x1BW\x22\x01\x00\x00\x45\x01\x2C\x01", 13) + "LOJA\x0C";
  EXPECT_EQ(b, esperado);
  // In turn: too few fields, a direction of 4, a field that is not a number, and 70000, which does
  // not fit in two bytes.
  for (const char* ruim : {"<mp_regiao>1,2,3</mp_regiao>", "<mp_regiao>0,0,10,10,4</mp_regiao>",
                           "<mp_regiao>0,0,x,10,0</mp_regiao>", "<mp_regiao>0,0,70000,10,0</mp_regiao>"})
    EXPECT_THROW(devices::EscPosDeTags(ruim, o), std::invalid_argument) << ruim;
}

TEST(EscPos, RawGoesToAFileOrANetworkPrinter) {
  testing_support::TempDir d;
  devices::EnviaRaw((d / "lp0").string(), "AB");
  // The second call has to append; replacing the content would leave only "C".
  devices::EnviaRaw((d / "lp0").string(), "C");
  EXPECT_EQ(testing_support::readFile(d / "lp0"), "ABC");
  EXPECT_THROW(devices::EnviaRaw((d / "nada" / "lp0").string(), "x"), std::runtime_error);

  // A loopback "printer" on a free port keeps what it receives.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays zero, so the system picks a free one at bind, and getsockname reads it back for
  // the address used below.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  // Listening starts before the thread does, so a connection made before accept runs waits in the
  // queue.
  ASSERT_EQ(listen(s, 1), 0);
  socklen_t n = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  std::string recebido;
  // Reads until the peer closes, so the test only finishes if EnviaRaw closes its connection after
  // sending.
  std::thread impressora([&] {
    const int c = accept(s, nullptr, nullptr);
    char buf[256];
    ssize_t k;
    while ((k = read(c, buf, sizeof buf)) > 0) recebido.append(buf, static_cast<std::size_t>(k));
    close(c);
  });
  const std::string bytes = devices::EscPosDeTags("</zera>ETIQUETA</corte_total>");
  devices::EnviaRaw("tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port)), bytes);
  // recebido has no lock; joining first makes it complete and lets this thread read it.
  impressora.join();
  close(s);
  EXPECT_EQ(recebido, bytes);
  // Relies on nothing listening on port 1 of the loopback address.
  EXPECT_THROW(devices::EnviaRaw("tcp:127.0.0.1:1", "x"), std::runtime_error);
}

}  // namespace

// Each style must be switched on by its opening tag and off again by its closing one, so no style
// leaks into the text that follows.
TEST(EscPos, StyleTagsDoubleLineAndFieldsSpreadOverTheColumns) {
  EXPECT_EQ(devices::EscPosDeTags("<n>A</n><e>B</e><a>C</a><in>D</in>"),
            std::string("\x1B" "E\x01" "A\x1B" "E\x00" "\x1D!\x11" "B\x1D!\x00" "\x1B" "a\x01" "C\x1B" "a\x00"
                        "\x1D" "B\x01" "D\x1D" "B\x00", 28));
  EXPECT_EQ(devices::EscPosDeTags("</linha_dupla>", 0, 10), "==========\n");
  // The blanks are the columns minus the visible text, shared among the gaps. "AB:C:D:E" in 10
  // columns leaves 5 blanks, split 1, 2, 2; in 11 columns it leaves 6, split evenly. When the text
  // is wider than the line, one blank still separates the fields and nothing is cut.
  struct Caso {
    const char* campos;
    int colunas;
    const char* linha;
  } casos[] = {
      {"A:B:C", 9, "A   B   C"},
      {"AB:C:D:E", 10, "AB C  D  E"},  // 5 blanks over 3 gaps: the last ones take the rest
      {"AB:C:D:E", 11, "AB  C  D  E"},
      {"A:B:C:D", 10, "A  B  C  D"},
      {"<n>X</n>:Y", 5, "<n>X</n>   Y"},  // tags take no room
      {"LONGO:DEMAIS", 8, "LONGO DEMAIS"},
      {"SEM SEPARADOR", 40, "SEM SEPARADOR"},
  };
  for (const auto& k : casos) EXPECT_EQ(devices::EspalhaColunas(k.campos, k.colunas), k.linha) << k.campos;
}

// The card-payment receipts: centring, feeds, the partial cut, the QR code and the code
// pages the receipt printer is set to.
TEST(EscPos, CardReceiptTagsQrCodeAndCodePages) {
  devices::OpcoesEscPos o;
  o.linhasEntre = 2;
  // Sets the length of the ruled line, hence the eight dashes expected below.
  o.colunas = 8;
  o.pagina = devices::PaginaCodigo::pc850;
  const std::string b = devices::EscPosDeTags(
      "</zera></ce><qrcode_largura>8</qrcode_largura><qrcode>PIX:1</qrcode></lf></lf>Ç</linha_simples>"
      "</pular_linhas></corte></corte_total>",
      o);
  // The two bytes after "(k" are the length of what follows, low byte first. For the store step
  // that is 3 fixed bytes plus the 5 of "PIX:1", which gives 8.
  const std::string qr = std::string("\x1D(k\x04\x00\x31\x41\x32\x00", 9) +  // model 2
                         std::string("\x1D(k\x03\x00\x31\x43\x08", 8) +       // module 8 dots
                         std::string("\x1D(k\x03\x00\x31\x45\x30", 8) +       // error level L
                         std::string("\x1D(k\x08\x00\x31\x50\x30", 8) + "PIX:1" +  // store
                         std::string("\x1D(k\x03\x00\x31\x51\x30", 8);              // print
  // The accented capital is 0x80 in page 850, unlike the 0xC7 of the first test, and two line
  // feeds come before each cut.
  const std::string esperado = std::string("\x1B@\x1Bt\x02", 5) + std::string("\x1B" "a\x01", 3) + qr + "\n\n" +
                               "\x80" + "--------\n" + "\n\n" + std::string("\x1DV\x01", 3) + "\n\n" +
                               std::string("\x1DV\x00", 3);
  EXPECT_EQ(b, esperado);

  // selecao is a std::string and not a plain pointer because the selection for pc437 ends in a
  // zero byte.
  struct Caso {
    devices::PaginaCodigo pagina;
    std::string selecao, acento;
  };
  // The same letter is 0x82 in three of the pages and 0xE9 in pc1252. pcUTF8 and pcNone send no
  // selection command; the first passes the two UTF-8 bytes through and the second still converts
  // to 0xE9.
  for (const Caso& c : {Caso{devices::PaginaCodigo::pc437, std::string("\x1Bt\x00", 3), "\x82"},
                        Caso{devices::PaginaCodigo::pc860, std::string("\x1Bt\x03", 3), "\x82"},
                        Caso{devices::PaginaCodigo::pc852, std::string("\x1Bt\x12", 3), "\x82"},
                        Caso{devices::PaginaCodigo::pc1252, std::string("\x1Bt\x10", 3), "\xE9"},
                        Caso{devices::PaginaCodigo::pcUTF8, "", "\xC3\xA9"},
                        Caso{devices::PaginaCodigo::pcNone, "", "\xE9"}}) {
    devices::OpcoesEscPos p;
    p.pagina = c.pagina;
    // The selection has to come after the reset and before the text it applies to.
    EXPECT_EQ(devices::EscPosDeTags("</zera>é", p), "\x1B@" + c.selecao + c.acento) << static_cast<int>(c.pagina);
  }
  // The printer test's styles, tags in either case.
  EXPECT_EQ(devices::EscPosDeTags("<c>a</C><S>b</s><N>c</n><i>d</I>", o),
            std::string("\x1B!\x01" "a" "\x1B!\x00" "\x1B-\x01" "b" "\x1B-\x00" "\x1B" "E\x01" "c" "\x1B" "E\x00"
                        "\x1B" "4\x01" "d" "\x1B" "5\x00",
                        28));
  // A character the page lacks prints as "?"; a QR code without its end is refused.
  o.pagina = devices::PaginaCodigo::pc437;
  EXPECT_EQ(devices::EscPosDeTags("€", o), "?");
  EXPECT_THROW(devices::EscPosDeTags("<qrcode>abc", o), std::invalid_argument);
}
