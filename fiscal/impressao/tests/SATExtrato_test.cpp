// The CF-e-SAT extracts: the ESC/POS bytes read back by a small decoder of the commands
// the extract uses (from the published ESC/POS command reference), and the report-form
// extract as PDF read back with pdftotext and zbarimg.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <QImage>

#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/impressao/tests/ImpressaoTeste.h"
#include "fiscal/sat/RUDaSATClass.h"
#include "fiscal/sat/tests/CFeTeste.h"

namespace fiscal {
namespace {

// ESC/POS bytes as a list of what the printer does: "init", "align:n", "bold:n",
// "mode:n" (ESC !), "size:n" (GS !), "cut:n", "code128:data", "qr:data", "qrlevel:n",
// "logo", "pagemode" (ESC L), "dir:n" (ESC T), "region:left,top,width,height" (ESC W),
// "printpage" (FF), "text:..." (one entry per printed line, style commands inside it left
// out).
std::vector<std::string> Decodificar(const std::string& b) {
  std::vector<std::string> r;
  std::string texto;
  // Ends a line left open by a command that cannot stand inside text. Nothing is listed when no
  // characters are pending, so two such commands in a row add no empty line.
  auto fecha = [&] {
    if (!texto.empty()) r.push_back("text:" + texto);
    texto.clear();
  };
  for (std::size_t i = 0; i < b.size();) {
    const unsigned char c = static_cast<unsigned char>(b[i]);
    // Reads the k-th byte counted from the command's first byte, as unsigned; a plain char could
    // turn lengths and values above 127 negative.
    auto n = [&](std::size_t k) { return static_cast<unsigned char>(b.at(i + k)); };
    if (c == 0x1B) {
      // Style commands change how the line prints, not where it ends.
      const char cmd = b.at(i + 1);
      if (cmd == '@') { fecha(); r.push_back("init"); i += 2; }
      else if (cmd == 'a') { r.push_back("align:" + std::to_string(n(2))); i += 3; }
      else if (cmd == 'E') { r.push_back("bold:" + std::to_string(n(2))); i += 3; }
      else if (cmd == '!') { r.push_back("mode:" + std::to_string(n(2))); i += 3; }
      else if (cmd == 't') { i += 3; }
      else if (cmd == 'L') { fecha(); r.push_back("pagemode"); i += 2; }
      else if (cmd == 'T') { r.push_back("dir:" + std::to_string(n(2))); i += 3; }
      else if (cmd == 'W') {
        fecha();
        // Coordinates are two bytes, low byte first: 34 and 1 give 34 + 256 * 1 = 290. The four
        // values start at offsets 2, 4, 6 and 8, which makes the whole command 10 bytes.
        auto v = [&](std::size_t k) { return std::to_string(n(k) + 256 * n(k + 1)); };
        r.push_back("region:" + v(2) + "," + v(4) + "," + v(6) + "," + v(8));
        i += 10;
      }
      else { r.push_back("esc?" + std::string(1, cmd)); i += 2; }
    } else if (c == 0x1D) {
      const char cmd = b.at(i + 1);
      // Cuts, bar codes and the two-dimensional codes end the open line, while the size command
      // and the bar code's height, width and caption settings leave it open.
      if (cmd == 'V' || cmd == 'k' || cmd == '(') fecha();
      if (cmd == '!') { r.push_back("size:" + std::to_string(n(2))); i += 3; }
      else if (cmd == 'V') { r.push_back("cut:" + std::to_string(n(2))); i += 3; }
      else if (cmd == 'h' || cmd == 'w' || cmd == 'H') { i += 3; }
      else if (cmd == 'k') {
        // In the counted form the length follows the symbology number, so the data starts at
        // offset 4 and may hold any byte value, including those that look like commands.
        const unsigned m = n(2);
        EXPECT_EQ(m, 73u) << "Code 128 in the counted form";
        const std::size_t len = n(3);
        const std::string d = b.substr(i + 4, len);
        std::string dados;
        // In code set C one byte carries two digits, so each is written back as a pair: byte 35
        // gives "35" and byte 4 gives "04". A 44-digit key thus travels as 22 bytes after the "{C"
        // selector.
        if (d.rfind("{C", 0) == 0)
          for (std::size_t k = 2; k < d.size(); ++k) {
            const int v = static_cast<unsigned char>(d[k]);
            dados += static_cast<char>('0' + v / 10);
            dados += static_cast<char>('0' + v % 10);
          }
        else
          dados = d.substr(2);
        r.push_back(std::string(d.rfind("{C", 0) == 0 ? "code128c:" : "code128:") + dados);
        i += 4 + len;
      } else if (cmd == '(' && b.at(i + 2) == 'k') {
        // The length counts from the byte at offset 5, so the function number at 6 belongs to it,
        // the parameters take len - 2 bytes from offset 7, and the next command starts at 5 + len.
        const std::size_t len = n(3) + 256 * n(4);
        const unsigned fn = n(6);
        const std::string p = b.substr(i + 7, len - 2);
        // The correction level is sent as a digit character, 48 standing for the lowest, so
        // subtracting 48 gives levels from 0.
        if (fn == 69) r.push_back("qrlevel:" + std::to_string(static_cast<unsigned char>(p[0]) - 48));
        // The first parameter byte of the store function is a mode, not data, and is cut off to
        // leave the content as a scanner would give it.
        if (fn == 80) r.push_back("qr:" + p.substr(1));
        i += 5 + len;
      } else { r.push_back("gs?" + std::string(1, cmd)); i += 2; }
    } else if (c == 0x1C && b.at(i + 1) == 'p') {
      fecha();
      r.push_back("logo");
      i += 4;
    } else if (c == 0x0C) {
      fecha();
      r.push_back("printpage");
      ++i;
    } else if (c == 0x0A) {
      // A line feed lists the line even when it is empty, unlike fecha, so blank lines show up as
      // a bare "text:".
      r.push_back("text:" + texto);
      texto.clear();
      ++i;
    } else {
      texto += static_cast<char>(c);
      ++i;
    }
  }
  fecha();
  return r;
}

// Keeps the events that begin with the prefix, in print order, and returns what follows it. When
// the prefix is the whole event, as with "bold:1", each match leaves an empty string, so callers
// then look only at whether the list is empty.
std::vector<std::string> Comecando(const std::vector<std::string>& ev, const std::string& prefixo) {
  std::vector<std::string> r;
  for (const auto& e : ev)
    if (e.rfind(prefixo, 0) == 0) r.push_back(e.substr(prefixo.size()));
  return r;
}

// Sample sale shared by the tests. The state, environment, trade name and consumer are assigned
// after the two filling calls, so these values hold whatever those calls put there. Expected
// figures elsewhere, such as the total of 183,60, depend on the sale of two items.
cfe::TCFe Cupom(int cUF = 35, fiscal::TfscTipoAmbiente amb = taProducao) {
  cfe::TCFe c;
  cfe_teste::PreencherVenda(c, 2);
  cfe_teste::CompletarComoDispositivo(c);
  c.ide.cUF = cUF;
  c.ide.tpAmb = amb;
  c.Emit.xFant = "AUTO PECAS";
  c.Dest.CNPJCPF = "11144477735";
  c.Dest.xNome = "MARIA";
  return c;
}

// A printer driver with the given column counts that hands its output to a string. The callback
// captures this object's address, so a copy would still write into the original's bytes; keep each
// instance where it was created.
struct Impressora {
  TPosPrinterExtrato driver;
  std::string bytes;
  Impressora(int normal, int condensada) {
    driver.ColunasFonteNormal = normal;
    driver.ColunasFonteCondensada = condensada;
    driver.Pagina = devices::PaginaCodigo::pcUTF8;
    // The assignment replaces what was there, so after a second print bytes holds the latest
    // output and not both.
    driver.Enviar = [this](const std::string& b) { bytes = b; };
  }
};

TEST(SATExtratoTexto, ConteudoDoQRCode) {
  // Pins the field order and forms: key, moment as fourteen digits, value with a point and two
  // decimals, trimmed consumer document, signature. 1234.5 becomes "1234.50".
  EXPECT_EQ(CalcularConteudoQRCode("3524", {{2024, 3, 5}, {14, 35, 10}}, cfe_teste::Dec("1234.5"), " 11144477735 ", "SIG"),
            "3524|20240305143510|1234.50|11144477735|SIG");
  // Without a consumer the field stays in place but empty, hence the two bars in a row; dropping
  // it would shift the signature to another position.
  EXPECT_EQ(CalcularConteudoQRCode("3524", {{2024, 3, 5}, {14, 35, 10}}, cfe_teste::Dec("7"), "", "SIG"),
            "3524|20240305143510|7.00||SIG");
}

TEST(SATExtratoTexto, MensagemDoAplicativoPorEstado) {
  TRUDaSATExtratoESCPOS e;
  Impressora p(48, 64);
  e.PosPrinter = &p.driver;
  // State 35 has its own message, and 41 the one that names another programme.
  cfe::TCFe sp = Cupom(35), pr = Cupom(41);
  // The first print fills the empty message from the coupon's state and leaves it in the object,
  // so the next coupon, from another state, does not change it. That is why the second state's
  // message needs a fresh extract object.
  e.ImprimirExtrato(&sp);
  EXPECT_EQ(e.MsgAppQRCode, TRUDaSATExtratoClass::MsgAppSP());
  EXPECT_NE(e.MsgAppQRCode.find("\"De olho na nota\""), std::string::npos);
  e.ImprimirExtrato(&pr);
  EXPECT_EQ(e.MsgAppQRCode, TRUDaSATExtratoClass::MsgAppSP()) << "a filled message stays";
  TRUDaSATExtratoESCPOS outro;
  outro.PosPrinter = &p.driver;
  outro.ImprimirExtrato(&pr);
  EXPECT_NE(outro.MsgAppQRCode.find("\"Sua Nota Tem Valor\""), std::string::npos);
}

TEST(SATExtratoEscPos, ChaveInteiraOuEmMetadesEQRCode) {
  // With 48 normal columns the 44-digit key fits one bar code; with 42 it is split into two of 22
  // digits. Both halves are even, as code set C needs, since it packs digits in pairs.
  struct Caso { int normal; std::size_t barras; };
  for (const Caso& caso : {Caso{48, 1}, Caso{42, 2}}) {
    TRUDaSATExtratoESCPOS e;
    Impressora p(caso.normal, 64);
    e.PosPrinter = &p.driver;
    cfe::TCFe c = Cupom();
    e.ImprimirExtrato(&c);
    const auto ev = Decodificar(p.bytes);
    const auto barras = Comecando(ev, "code128c:");
    // The count has to match before barras is indexed below, so this check stops the test instead
    // of merely noting a failure.
    ASSERT_EQ(barras.size(), caso.barras) << caso.normal;
    if (caso.barras == 1)
      EXPECT_EQ(barras[0], c.infCFe.ID);
    else {
      EXPECT_EQ(barras[0], c.infCFe.ID.substr(0, 22));
      EXPECT_EQ(barras[1], c.infCFe.ID.substr(22));
    }
    const auto qr = Comecando(ev, "qr:");
    ASSERT_EQ(qr.size(), 1u);
    EXPECT_EQ(qr[0], CalcularConteudoQRCode(c.infCFe.ID, c.ide.dhEmi, c.Total.vCFe, c.Dest.CNPJCPF, c.ide.assinaturaQRCODE))
        << "the five fields and nothing in front";
    // Level 0 is the lowest error correction, which keeps a long content in the smallest symbol.
    EXPECT_EQ(Comecando(ev, "qrlevel:"), std::vector<std::string>{"0"});
    EXPECT_EQ(ev.front(), "init");
    // Exactly one cut per extract, and it is the partial one.
    EXPECT_EQ(Comecando(ev, "cut:"), std::vector<std::string>{"1"});
    EXPECT_FALSE(Comecando(ev, "bold:1").empty());
    EXPECT_FALSE(Comecando(ev, "align:1").empty());
    EXPECT_FALSE(Comecando(ev, "align:0").empty());
    EXPECT_FALSE(Comecando(ev, "mode:1").empty()) << "condensed lines";
    // 17 is hexadecimal 11: double width in one half of the byte, double height in the other.
    EXPECT_FALSE(Comecando(ev, "size:17").empty()) << "the expanded total";
  }
}

TEST(SATExtratoEscPos, LinhasDoExtrato) {
  TRUDaSATExtratoESCPOS e;
  // The two widths differ on purpose: lines in the condensed font are padded to 40 characters and
  // those in the normal font to 48, so each expected line below also shows which font width its
  // layout used.
  Impressora p(48, 40);
  p.driver.TagsNaoSuportadas = {"<mp>"};  // a model without page mode: the stacked forms
  e.PosPrinter = &p.driver;
  // Splits each item into a code and description line and a figures line, instead of joining them
  // as the one-line form does.
  e.ImprimeEmUmaLinha = false;
  cfe::TCFe c = Cupom(35, taHomologacao);
  // The discount is set on the item alone and the totals stay as filled, so the payment and change
  // lines below still belong to the sale without it.
  c.Det[0].Prod.vDesc = cfe_teste::Dec("1.5");
  c.Total.vCFeLei12741 = cfe_teste::Dec("12.34");
  e.ImprimirExtrato(&c);
  std::vector<std::string> linhas;
  for (const auto& t : Comecando(Decodificar(p.bytes), "text:")) linhas.push_back(t);
  // Compares whole lines, blanks included, so a wrong padding fails just like a wrong word.
  auto tem = [&](const std::string& l) { return std::find(linhas.begin(), linhas.end(), l) != linhas.end(); };
  // The compact second item line of a 40-column condensed font.
  EXPECT_TRUE(tem("001 P1 Pastilha de freio 1"));
  // 1 + 11 + 10 + 12 + 6 characters make the 40 columns, with 2 times 45,90 giving 91,80.
  EXPECT_TRUE(tem("2" + std::string(11, ' ') + "UN X 45,90" + std::string(12, ' ') + " 91,80"));
  // 19 characters of label, 16 blanks and 5 of value fill the same 40 columns; the discount prints
  // with its sign.
  EXPECT_TRUE(tem("desconto sobre item" + std::string(16, ' ') + "-1,50"));
  EXPECT_TRUE(tem("EXTRATO No. 000000 do CUPOM FISCAL ELETRÔNICO - SAT")) << "homologation numbers 000000";
  EXPECT_TRUE(tem(" = T E S T E ="));
  // The test environment's marker row runs over the full normal width, 48 columns.
  EXPECT_TRUE(tem(std::string(48, '>')));
  EXPECT_TRUE(tem("CPF/CNPJ do Consumidor: 111.444.777-35"));
  EXPECT_TRUE(tem("Razão Social/Nome: MARIA"));
  EXPECT_TRUE(tem("ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"));
  // 8 + 34 + 6 characters make 48 columns. The change below is 191,80 paid less the total of
  // 183,60, which is 8,20.
  EXPECT_TRUE(tem("Dinheiro" + std::string(34, ' ') + "191,80"));
  EXPECT_TRUE(tem("Troco R$" + std::string(36, ' ') + "8,20"));
  // The serial number 123456 is padded to nine digits and grouped in threes.
  EXPECT_TRUE(tem("SAT No. 000.123.456"));
  EXPECT_TRUE(tem("05/03/2024 - 14:35:10"));
  EXPECT_TRUE(tem("(conforme Lei Fed. 12.741/2012)"));
  // The 44 digits alone already exceed 40 columns, so the halves print without the grouping
  // blanks.
  EXPECT_TRUE(tem(c.infCFe.ID.substr(0, 22))) << "a formatted key wider than 40 columns prints its digits in halves";
}

// The events from the n-th page-mode start to the page print that ends it, empty lines
// left out.
std::vector<std::string> Pagina(const std::vector<std::string>& ev, int n) {
  std::vector<std::string> r;
  int vistas = 0;
  bool dentro = false;
  for (const auto& e : ev) {
    // Each start moves the count on and turns collecting on for the wanted page alone; a later
    // start turns it off again.
    if (e == "pagemode") dentro = ++vistas == n;
    else if (e == "printpage" && dentro) return r;
    else if (dentro && e != "text:") r.push_back(e);  // the buffer's line ends
  }
  return {};
}

TEST(SATExtratoEscPos, LogoEQRCodeAoLadoEmModoPagina) {
  TRUDaSATExtratoESCPOS e;
  Impressora p(48, 64);
  e.PosPrinter = &p.driver;
  // Set before printing, so the state's own message does not replace it and the text expected
  // beside the code is known.
  e.MsgAppQRCode = "Consulte o QR Code pelo aplicativo";
  cfe::TCFe c = Cupom();
  e.ImprimirExtrato(&c);
  const auto ev = Decodificar(p.bytes);
  // Header: the stored logo in the left region, the issuer beside it.
  const auto cab = Pagina(ev, 1);
  ASSERT_FALSE(cab.empty());
  // The two regions meet at 290 dots: the logo gets 0 to 290 and the issuer's texts the 325 dots
  // from there. The direction is sent again before each region.
  const std::vector<std::string> cabEsperado{"dir:0", "region:0,0,290,230", "logo", "dir:0", "region:290,0,325,230"};
  EXPECT_EQ(std::vector<std::string>(cab.begin(), cab.begin() + 5), cabEsperado);
  const auto textoCab = Comecando(cab, "text:");
  ASSERT_FALSE(textoCab.empty());
  EXPECT_EQ(textoCab[0], "AUTO PECAS") << "the trade name first, in bold";
  // 64 / 2 - 2 = 30. The length is taken from a QString because accented letters need two bytes in
  // UTF-8 and would count double in the std::string.
  for (const auto& t : textoCab) EXPECT_LE(QString::fromStdString(t).size(), 30) << "half the condensed columns less 2";
  EXPECT_TRUE(Comecando(ev, "text:CPF/CNPJ do Consumidor").empty()) << "the consumer goes beside the QR code";
  // Key block: the QR code in the left region, the consumer, serial and moment beside it.
  const auto qr = Pagina(ev, 2);
  ASSERT_FALSE(qr.empty());
  const std::string conteudo =
      CalcularConteudoQRCode(c.infCFe.ID, c.ide.dhEmi, c.Total.vCFe, c.Dest.CNPJCPF, c.ide.assinaturaQRCODE);
  // Asks the driver for the height instead of fixing a number, since the symbol grows with the
  // length of the content.
  const int altura = p.driver.CalcularAlturaQRCodeAlfaNumM(conteudo);
  EXPECT_GT(altura, 200) << "a QR code of some 400 bytes";
  // Centres the code in the left region, with half the height taken as the code's width in dots.
  // For a height of 400 that is (290 - 200) / 2 = 45, giving a region from 45 that is 245 wide;
  // from 580 upwards the margin is 0.
  const int esq = std::max(0, 290 - altura / 2) / 2;
  const auto regioes = Comecando(qr, "region:");
  ASSERT_EQ(regioes.size(), 2u);
  EXPECT_EQ(regioes[0], std::to_string(esq) + ",0," + std::to_string(290 - esq) + "," + std::to_string(altura));
  EXPECT_EQ(regioes[1], "290,0,325," + std::to_string(altura));
  EXPECT_EQ(Comecando(qr, "qr:"), std::vector<std::string>{conteudo});
  std::string beside;
  // Joining the lines with a blank lets a phrase be found even when the narrow region broke it
  // between two words.
  for (const auto& t : Comecando(qr, "text:")) beside += t + " ";
  for (const char* esperado : {"Consumidor: 111.444.777-35 - MARIA", "No.Série do SAT:000.123.456",
                               "05/03/2024 - 14:35:10", "Consulte o QR Code", "*Valor aproximado dos tributos"})
    EXPECT_NE(beside.find(esperado), std::string::npos) << esperado << " in " << beside;
  EXPECT_TRUE(Comecando(ev, "text:SAT No.").empty()) << "no serial line under the key";
  // One page for the header and one for the key block; everything else prints in standard mode.
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "printpage"), 2);
  // The cancellation: the cancelled coupon's block with its consumer, the cancellation's
  // with serial and moment only.
  cfe::canc::TCFeCanc k;
  k.infCFe.ID = "35240311222333000181590001234560001249876543";
  k.infCFe.dhEmi = {{2024, 3, 5}, {15, 0, 0}};
  k.ide.nserieSAT = 123456;
  k.vCFe = c.Total.vCFe;
  k.ide.assinaturaQRCODE = "QRCANC";
  e.ImprimirExtratoCancelamento(&c, &k);
  const auto evc = Decodificar(p.bytes);
  std::string segundo;
  // In a cancellation page 1 is the header, page 2 the cancelled coupon's block and page 3 the
  // cancellation's own.
  for (const auto& t : Comecando(Pagina(evc, 3), "text:")) segundo += t + " ";
  EXPECT_NE(segundo.find("No.Série do SAT:"), std::string::npos) << segundo;
  EXPECT_EQ(segundo.find("Consumidor:"), std::string::npos) << segundo;
  EXPECT_EQ(Comecando(Pagina(evc, 3), "qr:").size(), 1u);
  // Without the stored logo only the QR code goes beside its text.
  p.driver.IgnorarLogo = true;
  e.ImprimirExtrato(&c);
  const auto semLogo = Decodificar(p.bytes);
  EXPECT_EQ(std::count(semLogo.begin(), semLogo.end(), "printpage"), 1);
  EXPECT_TRUE(std::find(semLogo.begin(), semLogo.end(), "logo") == semLogo.end());
}

TEST(SATExtratoEscPos, ItemEmUmaLinhaResumidoECancelamento) {
  TRUDaSATExtratoESCPOS e;
  Impressora p(48, 64);
  e.PosPrinter = &p.driver;
  cfe::TCFe c = Cupom();
  e.ImprimirExtrato(&c);
  auto texto = Comecando(Decodificar(p.bytes), "text:");
  // The trailing blank in "001 P1 " ties the match to the item's own line and code, not to a
  // longer code starting alike.
  auto linha = std::find_if(texto.begin(), texto.end(), [](const std::string& l) { return l.rfind("001 P1 ", 0) == 0; });
  ASSERT_NE(linha, texto.end());
  // The line is padded to the full condensed width, counted in characters and not in bytes.
  EXPECT_EQ(QString::fromStdString(*linha).size(), 64) << *linha;
  EXPECT_NE(linha->find("2 UN X 45,90 91,80"), std::string::npos);

  e.ImprimirExtratoResumido(&c);
  texto = Comecando(Decodificar(p.bytes), "text:");
  // The summary leaves out the items but keeps the payments, as the next check shows.
  EXPECT_EQ(std::count_if(texto.begin(), texto.end(), [](const std::string& l) { return l.rfind("001 P1", 0) == 0; }), 0);
  EXPECT_NE(std::find(texto.begin(), texto.end(), "Dinheiro" + std::string(34, ' ') + "191,80"), texto.end());

  cfe::canc::TCFeCanc k;
  k.infCFe.ID = "35240311222333000181590001234560001249876543";
  k.infCFe.dhEmi = {{2024, 3, 5}, {15, 0, 0}};
  k.ide.nserieSAT = 123456;
  k.ide.nCFe = 124;
  k.vCFe = c.Total.vCFe;
  k.ide.assinaturaQRCODE = "QRCANC";
  e.ImprimirExtratoCancelamento(&c, &k);
  const auto ev = Decodificar(p.bytes);
  texto = Comecando(ev, "text:");
  EXPECT_NE(std::find(texto.begin(), texto.end(), "CANCELAMENTO"), texto.end());
  EXPECT_NE(std::find(texto.begin(), texto.end(), "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO"), texto.end());
  // The order matters: first the key of the cancelled coupon, then that of the cancellation.
  EXPECT_EQ(Comecando(ev, "code128c:"), (std::vector<std::string>{c.infCFe.ID, k.infCFe.ID}));
  EXPECT_EQ(Comecando(ev, "qr:").size(), 2u);
  // The second code is built from the cancellation's own key, moment and signature, with the
  // consumer field empty.
  EXPECT_EQ(Comecando(ev, "qr:")[1], CalcularConteudoQRCode(k.infCFe.ID, k.infCFe.dhEmi, k.vCFe, "", "QRCANC"));
}

TEST(SATExtratoEscPos, BufferLimpoStreamEFalhas) {
  TRUDaSATExtratoESCPOS e;
  cfe::TCFe c = Cupom();
  // Printing with no driver assigned must stop with this exact message, before anything is sent.
  try {
    e.ImprimirExtrato(&c);
    FAIL();
  } catch (const std::runtime_error& x) {
    EXPECT_STREQ(x.what(), "Componente PosPrinter não associado");
  }
  Impressora p(48, 64);
  e.PosPrinter = &p.driver;
  // Stands for lines left over by a failed print. They must not come out on the next extract, and
  // the buffer must be empty again after it.
  p.driver.Buffer.push_back("SOBRA DE IMPRESSAO FALHA");
  e.ImprimirExtrato(&c);
  EXPECT_EQ(p.bytes.find("SOBRA DE IMPRESSAO FALHA"), std::string::npos);
  EXPECT_TRUE(p.driver.Buffer.empty());
  QBuffer buf;
  // The ESC/POS extract has no stream output, so this form is refused with the SAT error type even
  // with a driver assigned.
  EXPECT_THROW(e.ImprimirExtrato(&buf, &c), sat::ERUDaSATErro);
  TRUDaSATExtratoESCPOS solto;
  EXPECT_THROW(solto.ImprimirExtrato(static_cast<const cfe::TCFe*>(nullptr)), std::runtime_error);
  // Returns the extract as text instead of sending it, with the layout tags gone, hence the search
  // for '<'.
  const std::string mfe = e.GerarImpressaoFiscalMFe(&c);
  EXPECT_EQ(mfe.find('<'), std::string::npos);
  EXPECT_EQ(mfe.find(c.ide.assinaturaQRCODE), std::string::npos) << "no QR code in the printed form";
  EXPECT_NE(mfe.find("EXTRATO No. 000123 do CUPOM FISCAL ELETRÔNICO - SAT"), std::string::npos);
}

TEST(SATExtratoEscPos, LigacaoComOComponenteSAT) {
  // The components are declared before the extract, so at the end of the test the extract is
  // destroyed first, while they still exist.
  sat::TRUDaSAT a, b;
  TRUDaSATExtratoESCPOS e;
  Impressora p(48, 64);
  e.PosPrinter = &p.driver;
  e.setRUDaSAT(&a);
  EXPECT_EQ(a.Extrato, &e);
  // The link is kept on both sides: moving the extract to another component must clear the old
  // one's pointer, or two components would print through the same object.
  e.setRUDaSAT(&b);
  EXPECT_EQ(a.Extrato, nullptr);
  EXPECT_EQ(b.Extrato, &e);
  b.CFe = Cupom();
  b.ImprimirExtrato();
  EXPECT_FALSE(Comecando(Decodificar(p.bytes), "code128c:").empty()) << "the component prints its CF-e through the hook";
  {
    sat::TRUDaSAT breve;
    e.setRUDaSAT(&breve);
    EXPECT_EQ(b.Extrato, nullptr);
  }
  EXPECT_EQ(e.RUDaSAT(), nullptr) << "a SAT component freed first leaves no link to it";
  // With no coupon passed and no component left to take one from, there is nothing to print.
  EXPECT_THROW(e.ImprimirExtrato(static_cast<const cfe::TCFe*>(nullptr)), std::runtime_error);
}

TEST(SATExtratoFortes, PdfComChaveEmMetadesEQRCode) {
  QTemporaryDir dir;
  TRUDaSATExtratoFortes e;
  // With the preview off the test can run without anyone to close a window.
  e.MostraPreview = false;
  e.Filtro = fiPDF;
  e.ImprimeQRCodeLateral = false;
  e.setPathPDF(dir.path().toStdString() + "/");
  cfe::TCFe c = Cupom(35, taHomologacao);
  c.InfAdic.infCpl = "TROCA EM 7 DIAS;GUARDE O CUPOM";
  c.Total.vCFeLei12741 = cfe_teste::Dec("12.34");
  e.ImprimirExtrato(&c);
  std::string chave = FormatarChaveAcesso(c.infCFe.ID);
  std::string titulo = "CFe-" + chave;
  // The default file name is the document title with its blanks replaced, so the grouping of the
  // key shows as underscores.
  std::replace(titulo.begin(), titulo.end(), ' ', '_');
  EXPECT_EQ(e.ArquivoPDF(), dir.path().toStdString() + "/" + titulo + ".pdf");
  // The page text is joined before searching; the semicolon in the notes breaks the line in print,
  // and the two parts are found here with a blank between them.
  const std::string t = teste::Junto(teste::TextoPDF(e.ArquivoPDF()));
  for (const std::string& esperado :
       {std::string("EXTRATO N° 000000 do CUPOM FISCAL ELETRÔNICO - SAT"), std::string("=TESTE=") /* pdftotext joins the spaced letters */,
        std::string("CPF/CNPJ Consumidor: 111.444.777-35"), std::string("Razão Social/Nome: MARIA"),
        std::string("001 P1 Pastilha de freio 1"), std::string("TOTAL R$ 183,60"), std::string("Dinheiro 191,80"),
        std::string("Troco R$ 8,20"), std::string("OBSERVAÇÕES DO CONTRIBUINTE"), std::string("TROCA EM 7 DIAS GUARDE O CUPOM"),
        std::string("12,34"), std::string("SAT N°: 000.123.456"), chave, std::string("\"De olho na nota\"")})
    EXPECT_NE(t.find(esperado), std::string::npos) << esperado;
  const QStringList codigos = teste::CodigosPDF(e.ArquivoPDF());
  // zbarimg puts the symbology's name before the content, so the prefix also proves the kind of
  // code. The key comes in two halves of 22 digits here.
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + c.infCFe.ID.substr(0, 22)))) << codigos.join(' ').toStdString();
  EXPECT_TRUE(codigos.contains(QString::fromStdString("CODE-128:" + c.infCFe.ID.substr(22))));
  const std::string qr = CalcularConteudoQRCode(c.infCFe.ID, c.ide.dhEmi, c.Total.vCFe, c.Dest.CNPJCPF, c.ide.assinaturaQRCODE);
  EXPECT_TRUE(codigos.contains(QString::fromStdString("QR-Code:" + qr)));

  e.Filtro = fiHTML;
  e.setNomeDocumento("extrato");
  e.ImprimirExtratoResumido(&c);
  // The path reported follows the filter: the name given without an extension gets ".html", though
  // the property speaks of PDF.
  EXPECT_EQ(e.ArquivoPDF(), dir.path().toStdString() + "/extrato.html");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(e.ArquivoPDF())));

  QBuffer buf;
  buf.open(QIODevice::ReadWrite);
  cfe::canc::TCFeCanc k;
  k.infCFe.ID = "35240311222333000181590001234560001249876543";
  k.ide.nserieSAT = 123456;
  k.vCFe = c.Total.vCFe;
  // Writing to a stream produces a PDF even while the filter asks for HTML; the filter is put back
  // afterwards.
  e.ImprimirExtratoCancelamento(&buf, &c, &k);
  EXPECT_TRUE(buf.data().startsWith("%PDF-"));
  EXPECT_EQ(e.Filtro, fiHTML) << "the stream print leaves the filter as it was";
}

// Every text of the extract whole on both rolls, the QR code stacked or beside the texts:
// the header, the consumer, the totals, the device's number and date, the access key; the
// QR code read by zbarimg.
TEST(SATExtratoFortes, TextosInteirosNasDuasBobinas) {
  QTemporaryDir dir;
  // Setting this variable keeps the folder, so the PDFs can be looked at after the run.
  if (qEnvironmentVariableIsSet("MANTER_PDF")) dir.setAutoRemove(false);
  cfe::TCFe c = Cupom(35, taProducao);
  c.ide.nCFe = 4321;
  c.Emit.IM = "123456789012345";
  for (const int largura : {219, 302}) {
    for (const bool lateral : {false, true}) {
      SCOPED_TRACE(std::to_string(largura) + (lateral ? " lateral" : " empilhado"));
      // A new object for each combination, so that no option carries over from the pass before.
      TRUDaSATExtratoFortes e;
      e.MostraPreview = false;
      e.Filtro = fiPDF;
      e.LarguraBobina = largura;
      e.ImprimeQRCodeLateral = lateral;
      e.setPathPDF(dir.path().toStdString() + "/");
      // Each combination has its own file name, so a later pass does not overwrite an earlier PDF
      // in the shared folder.
      e.setNomeDocumento("extrato-" + std::to_string(largura) + (lateral ? "-lateral" : "") + ".pdf");
      e.ImprimirExtrato(&c);
      // Read without blanks: a text broken into lines on the narrow roll is still whole.
      auto semBrancos = [](std::string x) {
        x.erase(std::remove(x.begin(), x.end(), ' '), x.end());
        return x;
      };
      const std::string t = semBrancos(teste::Junto(teste::TextoPDF(e.ArquivoPDF())));
      for (const std::string& esperado :
           {"CNPJ:" + c.Emit.CNPJ, "IE:" + c.Emit.IE, "IM:" + c.Emit.IM, std::string("EXTRATO N° 004321 do CUPOM FISCAL ELETRÔNICO - SAT"),
            std::string("111.444.777-35"), std::string("MARIA"), std::string("TOTAL R$ 183,60"),
            std::string("Dinheiro 191,80"), std::string("000.123.456"), FormatarChaveAcesso(c.infCFe.ID)})
        EXPECT_NE(t.find(semBrancos(esperado)), std::string::npos) << esperado << "\n" << t;
      const std::string qr =
          CalcularConteudoQRCode(c.infCFe.ID, c.ide.dhEmi, c.Total.vCFe, c.Dest.CNPJCPF, c.ide.assinaturaQRCODE);
      EXPECT_TRUE(teste::CodigosPDF(e.ArquivoPDF()).contains(QString::fromStdString("QR-Code:" + qr)));
      // The distance check below concerns only the layout with texts beside the code.
      if (!lateral) continue;
      // The texts beside the code leave it a quiet zone of 1.5 mm at least.
      const report::Document doc = e.Documento(c, nullptr, lCompleto);
      for (const auto& banda : doc.pages.at(0).bands) {
        const report::Element* codigo = nullptr;
        for (const auto& el : banda.elements)
          if (el->name == "qrcode") codigo = el.get();
        if (!codigo) continue;
        for (const auto& el : banda.elements) {
          const auto* l = dynamic_cast<const report::Label*>(el.get());
          // Labels wholly above or below the code need no side margin and are skipped; touching
          // edges count as no overlap. The rest must start at least 1.5 to the right of it: with
          // the code ending at 30, from 31.5 on.
          if (!l || l->rect.bottom() <= codigo->rect.top() || l->rect.top() >= codigo->rect.bottom()) continue;
          EXPECT_GE(l->rect.left(), codigo->rect.right() + 1.5) << l->text.toStdString();
        }
      }
    }
  }
}

}  // namespace
}  // namespace fiscal

namespace fiscal {
namespace {

// The printed logo's picture, or a null image when none printed.
QImage LogoImpresso(const report::Document& doc) {
  for (const auto& b : doc.pages.at(0).bands)
    for (const auto& el : b.elements)
      if (el->name == "logo") return dynamic_cast<const report::Image&>(*el).image;
  return {};
}

TEST(SATExtratoFortes, LogoDoArquivoOuDaFiguraDoPrograma) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("logo.png"));
  // The file's picture is 120 by 80 and the program's 60 by 40, so the size alone tells which one
  // was printed.
  QImage doArquivo(120, 80, QImage::Format_RGB32);
  doArquivo.fill(Qt::black);
  ASSERT_TRUE(doArquivo.save(arquivo));
  TRUDaSATExtratoFortes e;
  e.MostraPreview = false;
  const cfe::TCFe c = Cupom();
  EXPECT_TRUE(LogoImpresso(e.Documento(c, nullptr, lCompleto)).isNull()) << "no file, no picture: no logo";
  e.PictureLogo = QImage(60, 40, QImage::Format_RGB32);
  // A QImage made from a size has undefined pixels until it is filled.
  e.PictureLogo.fill(Qt::red);
  EXPECT_EQ(LogoImpresso(e.Documento(c, nullptr, lCompleto)).size(), QSize(60, 40)) << "the program's picture";
  cfe::canc::TCFeCanc k;
  k.infCFe.ID = "35240311222333000181590001234560001249876543";
  k.vCFe = c.Total.vCFe;
  EXPECT_EQ(LogoImpresso(e.Documento(c, &k, lCancelamento)).size(), QSize(60, 40)) << "the cancellation too";
  e.Logo = arquivo.toStdString();
  EXPECT_EQ(LogoImpresso(e.Documento(c, nullptr, lCompleto)).size(), QSize(120, 80)) << "a file that loads wins";
  // Points to a file never written. The path is set but cannot be loaded, and the picture in
  // memory takes its place.
  e.Logo = dir.filePath(QStringLiteral("falta.png")).toStdString();
  EXPECT_EQ(LogoImpresso(e.Documento(c, nullptr, lCompleto)).size(), QSize(60, 40)) << "a missing file: the picture";
}

TEST(SATExtratoFortes, LogoAcimaOuAoLadoDoEmitente) {
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("logo.png"));
  QImage img(120, 80, QImage::Format_RGB32);
  img.fill(Qt::black);
  ASSERT_TRUE(img.save(arquivo));
  TRUDaSATExtratoFortes e;
  e.MostraPreview = false;
  e.Logo = arquivo.toStdString();
  cfe::TCFe c = Cupom();
  struct Caso { bool visivel, lateral; };
  // The three cases are logo beside the issuer, logo above the issuer, and no logo at all.
  for (const Caso caso : {Caso{true, true}, Caso{true, false}, Caso{false, false}}) {
    e.LogoVisible = caso.visivel;
    e.ImprimeLogoLateral = caso.lateral;
    // The pointers collected below refer to elements owned by this document, so it has to outlive
    // their use within the pass.
    const report::Document doc = e.Documento(c, nullptr, lCompleto);
    const report::Image* logo = nullptr;
    const report::Label* fantasia = nullptr;
    for (const auto& b : doc.pages.at(0).bands)
      for (const auto& el : b.elements) {
        if (el->name == "logo") logo = dynamic_cast<const report::Image*>(el.get());
        if (const auto* l = dynamic_cast<const report::Label*>(el.get()); l && l->text == "AUTO PECAS") fantasia = l;
      }
    ASSERT_TRUE(fantasia);
    if (!caso.visivel) {
      EXPECT_EQ(logo, nullptr) << "no logo printed";
      continue;
    }
    ASSERT_TRUE(logo);
    EXPECT_FALSE(logo->image.isNull());
    // The configured size is converted to the report's unit before comparing, with a small
    // tolerance for rounding.
    EXPECT_NEAR(logo->rect.width(), form::U(e.LogoWidth), 0.01);
    EXPECT_NEAR(logo->rect.height(), form::U(e.LogoHeigth), 0.01);
    if (caso.lateral) {
      EXPECT_DOUBLE_EQ(logo->rect.left(), 0);
      EXPECT_GT(fantasia->rect.left(), logo->rect.right()) << "the issuer beside the logo";
      // Together with the check before it, this shows the name starts to the right of the logo and
      // above its lower edge, so it is not simply below it.
      EXPECT_LT(fantasia->rect.top(), logo->rect.bottom());
    } else {
      EXPECT_GT(fantasia->rect.top(), logo->rect.bottom()) << "the issuer below the logo";
      EXPECT_DOUBLE_EQ(fantasia->rect.left(), 0);
    }
  }
}

}  // namespace
}  // namespace fiscal
