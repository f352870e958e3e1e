/*
 * Exercises the NFe/NFC-e component without a network: QR Code URLs, access and contingency keys,
 * schema selection, configuration, note collections, file writing, business rules and the INI text
 * of notes and events. Tests that need the component build their own ComponenteSemRede, so
 * configuration changed in one does not reach another. The INI tests mostly fill a TNFe, write it
 * with GerarNFeIni, read it into a blank note and compare, or feed hand-written sections to the
 * reader. Refusals go through Falhou, which turns an exception into its message. Tests that change
 * the process locale restore it before checking results.
 */
#include <gtest/gtest.h>
#include <functional>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/Criptografia.h"

namespace {
using namespace fiscal;
using fiscal::teste::Momento;
using fiscal_teste::AmbienteNFe;

// Runs f and returns the message of the std::exception it throws, or an empty string when it
// returns normally. Callers therefore look for a piece of the message, since an empty result means
// that nothing was refused. An exception of another type is not caught here and ends the test.
std::string Falhou(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Starts with one empty field and opens another at each separator, so the count is the number of
// separators plus one. Empty fields are kept: "a||b" gives three and "" gives one, which is what
// lets the tests count the fields of a QR Code exactly.
std::vector<std::string> Campos(const std::string& s, char sep) {
  std::vector<std::string> r(1);
  for (char c : s)
    if (c == sep)
      r.emplace_back();
    else
      r.back() += c;
  return r;
}

// Upper-case hexadecimal, two digits per byte. The loop variable is unsigned char because a plain
// char above 127 can be negative and the shift would then index before the table. Byte 0x6F gives
// "6F".
std::string Hex(const std::string& b) {
  static const char* d = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : b) r += std::string{d[c >> 4], d[c & 15]};
  return r;
}

// A configured component with its own installation folder. inst is declared before nfe, so it is
// constructed first and destroyed last, and the folder outlives the component that uses it.
struct ComponenteSemRede {
  fiscal_teste::Instalacao inst;
  TRUDaNFe nfe;
  ComponenteSemRede() {
    // Three shapes of base URL drive the joining rules: SP has a plain address for version 2 and
    // one already holding "?x=1" for version 1, PR already ends in "?p=", and RJ has no query. The
    // file is written after nfe is constructed, so the tests depend on the addresses being looked
    // up later, when a URL is asked for.
    testing_support::writeFile(inst.programa / "RUDaNFeServicos.ini",
                               "[NFCe_SP_H]\nURL-QRCode_2.00=https://qr.sp/consulta\nURL-QRCode=https://qr.sp/q?x=1\n"
                               "URL-ConsultaNFCe=https://qr.sp/chave\n"
                               "[NFCe_PR_H]\nURL-QRCode_2.00=https://qr.pr/q?p=\nURL-QRCode=https://qr.pr/q\n"
                               "[NFCe_RJ_H]\nURL-QRCode_2.00=https://qr.rj/q\nURL-QRCode=https://qr.rj/q\n");
    nfe.Configuracoes().Geral().setCSC("SEGREDO123");
    // Given unpadded on purpose: the version 1 URL must show it as 000001 and the version 2 URL as
    // 1.
    nfe.Configuracoes().Geral().setIdCSC("1");
    nfe.Configuracoes().Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4");
    nfe.Configuracoes().Arquivos().setPathSalvar((inst.dir / "docs").string());
    fiscal::teste::FusoFixo();
  }
  // Asks for the URL of one fixed sale, so that only state, key, QR Code version and layout vary
  // between calls. The amounts and the digest text are literals because the off-line expectations
  // below spell out their printed forms, "21.50" and the hexadecimal of the digest.
  std::string QR(int cUF, const std::string& chave, TfscVersaoQrCode v, double layout = 4.00) {
    // Written into the shared configuration and left there. One fixture can be asked for several
    // versions in turn, but the last one asked for stays in force.
    nfe.Configuracoes().Geral().VersaoQRCode = v;
    return nfe.GetURLQRCode(cUF, taHomologacao, chave, "11144477735", Momento(2025, 3, 7, 10, 20, 30),
                            *rtl::Decimal::parsePlain("21.5"), *rtl::Decimal::parsePlain("3.78"),
                            "oAXHsyAWA4fmg2eGq8wBq7SPAgA=", layout);
  }
};

// Builds a model 65 key in which only the state and the emission type vary. The numeric code is
// fixed at 12345678 instead of being drawn, so calling it again with the same arguments gives the
// same key and tests can use it as the expected value.
std::string Chave(int cUF, int tpEmis) {
  return GerarChaveAcesso(cUF, Momento(2025, 3, 7), "11222333000181", 1, 1001, tpEmis, 12345678, 65);
}

// On-line, the text after "?p=" is key|2|2|id|hash. Off-line (emission type 9) it grows to
// key|2|2|day|total|digest|id|hash. Both end in a SHA-1 that covers the fields before it with the
// CSC joined to the id.
TEST(QRCode, Versao2OnLineTemCincoCamposEOffLineOito) {
  ComponenteSemRede c;
  const std::string on = c.QR(35, Chave(35, 1), veqr200);
  // rfind with position 0 can match only at the start, which makes this a "begins with" test. The
  // same form is used for the other prefixes in these tests.
  ASSERT_EQ(on.rfind("https://qr.sp/consulta?p=", 0), 0u) << on;
  const auto f = Campos(on.substr(on.find("?p=") + 3), '|');
  ASSERT_EQ(f.size(), 5u) << on;
  EXPECT_EQ(f[0], Chave(35, 1));
  EXPECT_EQ(f[1], "2");
  EXPECT_EQ(f[2], "2");
  EXPECT_EQ(f[3], "1");  // IdCSC 1 in plain decimal
  // The hash input glues the CSC straight onto the id, "...|2|2|1" followed by "SEGREDO123", with
  // no separator. A bar between them would give a different hash. The digits are upper case, as
  // Hex writes them.
  EXPECT_EQ(f[4], Hex(SHA1(f[0] + "|2|2|1SEGREDO123")));

  const std::string off = c.QR(35, Chave(35, 9), veqr200);
  const auto g = Campos(off.substr(off.find("?p=") + 3), '|');
  ASSERT_EQ(g.size(), 8u) << off;
  // Day of emission taken from 7 March, with two digits.
  EXPECT_EQ(g[3], "07");
  EXPECT_EQ(g[4], "21.50");
  // The Base64 text itself is turned to hexadecimal character by character; it is not decoded
  // first. "oAXH" gives 6f 41 58 48, and the 28 characters give 56 digits.
  EXPECT_EQ(g[5], "6f415848737941574134666d6732654771387742713753504167413d");
  EXPECT_EQ(g[5].substr(0, 8), "6f415848");  // state 35: lower case
  // The id in the seventh field has no check of its own; it is covered here, because the hashed
  // text ends in "|1" plus the CSC.
  EXPECT_EQ(g[7], Hex(SHA1(g[0] + "|2|2|07|21.50|" + g[5] + "|1SEGREDO123")));

  // A base URL that already has "?p=" gets no second one.
  const std::string pr = c.QR(41, Chave(41, 1), veqr200);
  EXPECT_EQ(pr.rfind("https://qr.pr/q?p=" + Chave(41, 1) + "|", 0), 0u) << pr;
}

// Version 1 sends named parameters instead of bars. The emission time is hexadecimal text whose
// letter case depends on the state: lower for 35 and 41, upper for 33. The CSC id is padded to six
// digits, unlike in version 2.
TEST(QRCode, Versao1HexPorEstadoETokenDeSeisDigitos) {
  ComponenteSemRede c;
  struct Caso {
    int cUF;
    bool minusculas;
  };
  for (const Caso& k : {Caso{35, true}, Caso{41, true}, Caso{33, false}}) {
    const std::string q = c.QR(k.cUF, Chave(k.cUF, 1), veqr100);
    // "&dhEmi=" has 7 characters: they are skipped at the start and taken off the length, which
    // leaves just the value up to "&vNF=".
    const std::string dh = q.substr(q.find("&dhEmi=") + 7, q.find("&vNF=") - q.find("&dhEmi=") - 7);
    std::string esperado = Hex(DataHoraComFusoUF(k.cUF, Momento(2025, 3, 7, 10, 20, 30)));
    // Hex returns upper case, so the expected text is lowered for the states that use small
    // letters. Digits are unchanged by tolower.
    if (k.minusculas)
      for (char& ch : esperado) ch = static_cast<char>(std::tolower(ch));
    EXPECT_EQ(dh, esperado) << q;
    EXPECT_NE(q.find("&cIdToken=000001&cHashQRCode="), std::string::npos) << q;
    EXPECT_NE(q.find("&cDest=11144477735&"), std::string::npos) << q;
    // 13 is the length of "&cHashQRCode=", and the hash is the last parameter, so the rest of the
    // URL is the 40 digits of a 20-byte SHA-1.
    const std::string hash = q.substr(q.find("&cHashQRCode=") + 13);
    EXPECT_EQ(hash.size(), 40u);
    // The hash covers the parameters from "chNFe=" up to just before "&cHashQRCode=", plus the
    // CSC. The base address is outside it, so a change of server address does not alter the hash,
    // while moving or adding a parameter does.
    EXPECT_EQ(hash, Hex(SHA1(q.substr(q.find("chNFe="), q.find("&cHashQRCode=") - q.find("chNFe=")) + "SEGREDO123")));
  }
  // "?" already in the base URL: the parameters follow with "&".
  EXPECT_EQ(c.QR(35, Chave(35, 1), veqr100).rfind("https://qr.sp/q?x=1&chNFe=", 0), 0u);
  // Version 0 asked with layout 4.00 gives version 1; layout 3.10 reads the URL of version 0.
  EXPECT_NE(c.QR(35, Chave(35, 1), veqr000).find("&nVersao=100&"), std::string::npos);
  // The layout bounds the version: 3.10 brings 2.00 down to 0.00, and 4.00 raises 0.00 to 1.00.
  EXPECT_EQ(TRUDaNFe::AjustarVersaoQRCode(veqr200, ve310), veqr000);
  EXPECT_EQ(TRUDaNFe::AjustarVersaoQRCode(veqr000, ve400), veqr100);
}

// Blanks the CSC after the fixture has set it and leaves the id in place, so the refusal can only
// come from the missing token. Without a token there is nothing to complete the hash with.
TEST(QRCode, SemCSCRecusa) {
  ComponenteSemRede c;
  c.nfe.Configuracoes().Geral().setCSC("");
  EXPECT_NE(Falhou([&] { c.QR(35, Chave(35, 1), veqr200); }).find("CSC não informado"), std::string::npos);
}

// The 36 digits are state (2), emission type (1), recipient's document padded to 14, total in
// cents padded to 14, two flags for ICMS and ST, day (2) and a check digit. Each later block
// changes the recipient or the emission type and looks at the digits that must follow.
TEST(ChaveContingencia, FigurasECampoNaoNumerico) {
  TNFe n = fiscal::teste::NotaBase();
  n.Ide.tpEmis = teFSDA;
  n.Ide.dEmi = Momento(2025, 3, 9);
  // A value lying exactly between two cents: 1234.565 must become 123457 in the key, so the half
  // is rounded up. Rounding half to even would give 123456.
  n.Total.ICMSTot.vNF = *rtl::Decimal::parsePlain("1234.565");
  // A zero ST value puts 2 in the second flag; the 1 before it belongs to the ICMS.
  n.Total.ICMSTot.vST = rtl::Decimal::fromInt(0);
  std::string k = TRUDaNFe::GerarChaveContingencia(n);
  ASSERT_EQ(k.size(), 36u);
  EXPECT_EQ(k.substr(0, 35), "35" "5" "00011144477735" "00000000123457" "1" "2" "09");
  // The check digit: modulo 11, weights 2..9 from the right.
  int soma = 0, peso = 2;
  // The weight starts at 2 on the last digit, reaches 9 eight digits to the left and starts again
  // at 2. For the key above the sum is 464.
  for (int i = 34; i >= 0; --i) {
    soma += (k[i] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  // Remainders 0 and 1 would give 11 and 10, which do not fit in one digit, so both become 0. Here
  // 464 % 11 is 2, and the digit is 11 - 2 = 9.
  EXPECT_EQ(k[35] - '0', soma % 11 < 2 ? 0 : 11 - soma % 11);

  n.Dest.EnderDest.UF = "EX";
  n.Ide.tpEmis = teNormal;
  k = TRUDaNFe::GerarChaveContingencia(n);
  // A recipient abroad has no state code or Brazilian document to show, so the key carries 99 and
  // fourteen zeros. The 0 between them comes from teNormal.
  EXPECT_EQ(k.substr(0, 17), "99" "0" "00000000000000");

  // Back to a Brazilian state before the letters are tried: with "EX" the document is replaced by
  // zeros and its contents would not reach the key.
  n.Dest.EnderDest.UF = "SP";
  n.Dest.CNPJCPF = "ABC.144.477-35";
  EXPECT_NE(Falhou([&] { TRUDaNFe::GerarChaveContingencia(n); }).find("não numérica"), std::string::npos);
}

// The three predicates divide the status codes. A confirmed code is also processed; 110, 301, 302
// and 303 are processed but not confirmed; the cancellation codes 101, 135 and 155 are neither.
// Rejections and 0 fall in no class.
TEST(Componente, ClassesDeStatus) {
  struct Caso {
    int c;
    bool confirmada, processada, cancelada;
  };
  const Caso casos[] = {{100, true, true, false},  {150, true, true, false},   {110, false, true, false},
                        {301, false, true, false}, {302, false, true, false},  {303, false, true, false},
                        {101, false, false, true}, {135, false, false, true},  {155, false, false, true},
                        {204, false, false, false}, {539, false, false, false}, {0, false, false, false}};
  for (const Caso& k : casos) {
    EXPECT_EQ(TRUDaNFe::CstatConfirmada(k.c), k.confirmada) << k.c;
    EXPECT_EQ(TRUDaNFe::CstatProcessado(k.c), k.processada) << k.c;
    EXPECT_EQ(TRUDaNFe::CstatCancelada(k.c), k.cancelada) << k.c;
  }
}

// Covers three lookups: service to schema file, event to schema file, and XML text to kind of
// document. The last checks show how layout, model and state together decide EhAutorizacao.
TEST(Componente, SchemasPorServicoEPorEvento) {
  ComponenteSemRede c;
  const std::string pasta = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";
  EXPECT_EQ(c.nfe.GerarNomeArqSchema(LayNfeAutorizacao, 4.00), pasta + "nfe_v4.00.xsd");
  // The version passed is that of the note's layout, but events and distribution have their own
  // numbering, so 4.00 still leads to files of version 1.00 and 1.01.
  EXPECT_EQ(c.nfe.GerarNomeArqSchema(LayNFeEvento, 4.00), pasta + "envEvento_v1.00.xsd");
  EXPECT_EQ(c.nfe.GerarNomeArqSchema(LayDistDFeInt, 4.00), pasta + "distDFeInt_v1.01.xsd");
  // Without a version there is no file name to build, and the answer is an empty string instead of
  // a path.
  EXPECT_EQ(c.nfe.GerarNomeArqSchemaEvento(schEnvCCe, 0), "");
  EXPECT_EQ(c.nfe.GerarNomeArqSchemaEvento(schEnvCCe, 1), pasta + "e110110_v1.00.xsd");
  EXPECT_EQ(c.nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1), pasta + "e110140NFe_v1.00.xsd");
  struct Caso {
    const char* xml;
    TSchemaNFe s;
  };
  // Text that matches nothing is taken as a note, as "<x/>" shows. For events the number in
  // tpEvento decides, after the blanks around it are removed.
  for (const Caso& k : {Caso{"<NFe><infNFe>", schNfe}, Caso{"<x/>", schNfe},
                        Caso{"<infEvento><tpEvento>110110</tpEvento>", schEnvCCe},
                        Caso{"<infEvento><tpEvento> 110111 </tpEvento>", schEnvEventoCancNFe},
                        Caso{"<infEvento><tpEvento>210240</tpEvento>", schEnvConfRecebto},
                        Caso{"<inutNFe><infInut>", schInutNFe}})
    EXPECT_EQ(TRUDaNFe::IdentificaSchema(k.xml), k.s) << k.xml;
  // Layout 4.00 answers yes for the NFC-e of state 13, where 3.10 answers no. The NF-e of the same
  // state already gets yes with 3.10, so both the model and the layout matter. Version 3.00 gets
  // no.
  EXPECT_TRUE(c.nfe.EhAutorizacao(ve400, moNFCe, 13));
  EXPECT_FALSE(c.nfe.EhAutorizacao(ve310, moNFCe, 13));
  EXPECT_TRUE(c.nfe.EhAutorizacao(ve310, moNFe, 13));
  EXPECT_FALSE(c.nfe.EhAutorizacao(ve300, moNFe, 35));
}

// Checks how the setters normalise the CSC and its id, then that the configuration survives a trip
// through an INI file into a second component. The token must not appear as plain text in that
// file.
TEST(Configuracao, CSCSeladoEIdDeSeisDigitos) {
  ComponenteSemRede c;
  auto& g = c.nfe.Configuracoes().Geral();
  struct Caso {
    const char* texto;
    const char* guardado;
  };
  TGeralConfNFe& geral = g;
  // The id is kept as six digits: a short one is padded on the left, a non-numeric one becomes
  // zeros, and a longer one keeps its first six, so "1234567" is stored as "123456".
  for (const Caso& k : {Caso{"1", "000001"}, Caso{"abc", "000000"}, Caso{"1234567", "123456"}}) {
    // Puts another value in first, so what the previous case left behind cannot pass for the
    // result of this one.
    geral.setIdCSC("x");
    geral.setIdCSC(k.texto);
    EXPECT_EQ(geral.IdCSC(), std::string(k.guardado)) << k.texto;
  }
  geral.setIdCSC("1");
  geral.setCSC("  A1B2C3  ");
  EXPECT_EQ(geral.CSC(), "A1B2C3");
  geral.setModeloDF(moNFCe);
  EXPECT_EQ(geral.ModeloDFCodigo(), 65);
  EXPECT_EQ(c.nfe.GetNomeModeloDFe(), "NFCe");
  const auto arquivo = c.inst.dir / "nfe.ini";
  {
    // The inner scope ends the writer before the file is read back, so the text checked below is
    // what was really saved.
    ini::IniFile ini(arquivo);
    c.nfe.Configuracoes().GravarIni(ini);
    ini.save();
  }
  const std::string texto = testing_support::readFile(arquivo);
  EXPECT_EQ(texto.find("A1B2C3"), std::string::npos) << texto;
  TRUDaNFe outro;
  ini::IniFile ini(arquivo);
  // A second component reads the file, so the token must be recoverable from the file alone and
  // not from state held by the first.
  outro.Configuracoes().LerIni(ini);
  EXPECT_EQ(outro.Configuracoes().Geral().CSC(), "A1B2C3");
  EXPECT_EQ(outro.Configuracoes().Geral().IdCSC(), "000001");
  EXPECT_EQ(outro.Configuracoes().Geral().ModeloDF(), moNFCe);
}

// Both ends of the batch size are refused before anything is sent: 51 notes, and none. The byte
// limit is checked separately through ExcessoDoLote.
TEST(Notas, LimitesDoLote) {
  ComponenteSemRede c;
  for (int i = 0; i < 51; ++i) {
    NotaFiscal& n = c.nfe.NotasFiscais.Add();
    n.NFe() = fiscal::teste::NotaBase();
    n.NFe().Ide.nNF = 100 + i;
  }
  EXPECT_EQ(Falhou([&] { c.nfe.Enviar("1"); }),
            "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51");
  // The count is checked before signing, so a refused batch leaves its notes unsigned and as they
  // were.
  for (auto& n : c.nfe.NotasFiscais) EXPECT_FALSE(n->Assinada());
  c.nfe.NotasFiscais.Clear();
  EXPECT_EQ(Falhou([&] { c.nfe.Enviar("1"); }), "ERRO: Nenhuma NF-e adicionada ao Lote");
  // The limit is 500 * 1024 = 512000 bytes and is itself allowed. One byte more is refused, yet
  // the message still says 500 Kbytes because the size is divided down to whole kilobytes.
  EXPECT_EQ(ExcessoDoLote(512000), "");
  EXPECT_EQ(ExcessoDoLote(512001), "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes");
}

// Two notes are written one after the other into a single text with no enclosing element, loaded
// back, and then saved. With several notes the given file name supplies only the folder, and the
// files are named by key; a single note uses the name as given.
TEST(Notas, CarregamentoDizQuantasEGravacaoUmArquivoPorNota) {
  ComponenteSemRede c;
  std::string texto;
  for (int i : {1, 2}) {
    NotaFiscal& n = c.nfe.NotasFiscais.Add();
    n.NFe() = fiscal::teste::NotaBase();
    n.NFe().Ide.nNF = 500 + i;
    // With no ID, writing the XML builds a new key from the number just set. Otherwise both notes
    // would carry the base note's key and be saved under the same name.
    n.NFe().infNFe.ID.clear();
    texto += n.GerarXML();
  }
  c.nfe.NotasFiscais.Clear();
  EXPECT_EQ(c.nfe.NotasFiscais.LoadFromString(texto), 2);
  // Returns how many notes this text added, not the size of the collection, which stays at 2.
  EXPECT_EQ(c.nfe.NotasFiscais.LoadFromString("<semNota/>"), 0);
  ASSERT_EQ(c.nfe.NotasFiscais.Count(), 2u);
  const auto pasta = c.inst.dir / "export";
  ASSERT_TRUE(c.nfe.NotasFiscais.GravarXML((pasta / "notas.xml").string()));
  std::vector<std::string> nomes;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  // A directory iterator returns entries in no set order. The two keys first differ in the note
  // number, 501 and 502, so sorting the names puts them in the order of the collection.
  std::sort(nomes.begin(), nomes.end());
  ASSERT_EQ(nomes.size(), 2u);
  EXPECT_EQ(nomes[0], c.nfe.NotasFiscais[0].NumID() + "-nfe.xml");
  EXPECT_EQ(nomes[1], c.nfe.NotasFiscais[1].NumID() + "-nfe.xml");
  // One note keeps the name it is given.
  c.nfe.NotasFiscais.Clear();
  // Cuts the text after the first "</NFe>", a tag of 6 characters, leaving exactly one note.
  c.nfe.NotasFiscais.LoadFromString(texto.substr(0, texto.find("</NFe>") + 6));
  ASSERT_TRUE(c.nfe.NotasFiscais.GravarXML((pasta / "uma.xml").string()));
  EXPECT_TRUE(std::filesystem::exists(pasta / "uma.xml"));
}

// Names that come from a reply lose their separators, blanks, colons and leading dots, so
// "../../etc/passwd" becomes the single name "etcpasswd". Hyphens and inner dots stay, which keeps
// "123-resNFe.xml" as it is. When nothing is left, as with "..", a fixed name is returned so that
// the result is not empty.
TEST(Notas, NomesTiradosDeRespostasSaoSeguros) {
  struct Caso {
    const char* de;
    const char* para;
  };
  for (const Caso& k : {Caso{"../../etc/passwd", "etcpasswd"}, Caso{"123-resNFe.xml", "123-resNFe.xml"},
                        Caso{"..", "sem-nome"}, Caso{"a b/c\\d:e", "abcde"}, Caso{".oculto", "oculto"}})
    EXPECT_EQ(NomeArquivoSeguro(k.de), k.para) << k.de;
}

// Kills a process while it is writing the same file over and over, and requires the file to hold
// one complete version or the other. This holds only if Gravar puts the new content in place in
// one step; writing over the old file directly would at times leave a cut one.
TEST(Gravacao, ProcessoMortoAoGravarDeixaUmArquivoInteiro) {
  ComponenteSemRede c;
  const std::string antigo = "<nota>" + std::string(200000, 'a') + "</nota>";
  const std::string novo = "<nfeProc>" + std::string(3000000, 'b') + "</nfeProc>";
  const std::string arquivo = (c.inst.dir / "docs" / "nota.xml").string();
  ASSERT_TRUE(c.nfe.Gravar(arquivo, antigo));
  // The reference is read back from disk and not taken from antigo, since what Gravar stores need
  // not be byte for byte what it was given.
  const std::string antes = testing_support::readFile(arquivo);
  for (int tentativa = 0; tentativa < 20; ++tentativa) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The child stays in this loop until it is killed, so it cannot return into the test
      // framework and run the remaining tests a second time. Even attempts write the old text and
      // odd ones the new.
      for (;;) c.nfe.Gravar(arquivo, tentativa % 2 ? novo : antigo);
    }
    // The wait grows from 2000 to 15300 microseconds over the 20 attempts, so the kill falls at
    // different moments of the write.
    usleep(2000 + tentativa * 700);
    kill(filho, SIGKILL);
    // Waits for the child to be gone before the file is read, so nothing is still writing, and
    // leaves no zombie process behind.
    waitpid(filho, nullptr, 0);
    const std::string agora = testing_support::readFile(arquivo);
    // Either content is accepted in both kinds of attempt, because the file may still hold what an
    // earlier one left. A complete new file has 3000019 + 38 = 3000057 bytes; another size means a
    // partial write.
    EXPECT_TRUE(agora == antes || agora.size() == novo.size() + 38) << agora.size();
  }
}

}  // namespace

namespace {

// Validates one NFC-e that passes all the rules, then breaks it in one place at a time. The first
// part tries CFOP values, the second a table of rules, and the end checks that a small clock
// difference is tolerated.
TEST(Regras, CFOPDaNFCeInteiroETabelaDaNota) {
  ComponenteSemRede c;
  // Two minutes after the note's emission: an NFC-e may not be sent 5 minutes late.
  c.nfe.Relogio = [] { return Momento(2025, 3, 10, 10, 22, 30); };
  NotaFiscal& n = c.nfe.NotasFiscais.Add();
  n.NFe() = fiscal::teste::NotaBase(65);
  n.NFe().Ide.tpAmb = taHomologacao;
  n.NFe().Ide.cNF = 48273915;
  n.NFe().infNFe.ID.clear();
  // Generating the XML fills the key that was just cleared. The rules compare the key with the
  // note, so it has to exist before they run.
  n.GerarXML();
  struct Caso {
    const char* cfop;
    bool passa;
  };
  // "510", "" and "5101,5102" are here to catch a check that merely searches a joined list of
  // codes: each could be found inside such a list without being a code in it.
  for (const Caso& k : {Caso{"5102", true}, Caso{"5405", true}, Caso{"6102", false}, Caso{"510", false},
                        Caso{"", false}, Caso{"5101,5102", false}}) {
    n.NFe().Det[0].Prod.CFOP = k.cfop;
    const bool ok = n.ValidarRegrasdeNegocios();
    EXPECT_EQ(ok, k.passa) << k.cfop << "\n" << n.ErroRegrasdeNegocios();
    EXPECT_EQ(n.ErroRegrasdeNegocios().find("725-Rejeição: NFC-e com CFOP inválido [nItem: 1]") != std::string::npos,
              !k.passa)
        << k.cfop;
  }
  n.NFe().Det[0].Prod.CFOP = "5102";
  // Rules of the note, each with the clock and configuration that break it.
  struct Regra {
    const char* codigo;
    std::function<void(TNFe&)> quebrar;
  };
  // Each lambda changes as little as it can on a note whose key is already made. 502- comes from
  // raising the number without making the key again, and 703- from an emission 6 minutes and 1
  // second ahead of the clock. A change may upset other rules too, so only the expected code is
  // looked for.
  const Regra regras[] = {
      {"252-", [](TNFe& x) { x.Ide.tpAmb = taProducao; }},
      {"228-", [](TNFe& x) { x.Ide.dEmi = Momento(2025, 2, 1, 12, 0, 0); }},
      {"703-", [](TNFe& x) { x.Ide.dEmi = Momento(2025, 3, 10, 10, 28, 31); }},
      {"556-", [](TNFe& x) { x.Ide.xJust = "SEM MOTIVO PARA CONTINGENCIA"; }},
      {"502-", [](TNFe& x) { x.Ide.nNF += 1; }},
      {"207-", [](TNFe& x) { x.Emit.CNPJCPF = "11222333000182"; }},
      {"777-", [](TNFe& x) { x.Det[0].Prod.NCM = "7318"; }},
      {"766-", [](TNFe& x) { x.Det[0].Imposto.ICMS.CST = cst10; }},
  };
  // The starting point must pass; otherwise a failure below could come from something other than
  // the change under test.
  ASSERT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios();
  for (const Regra& r : regras) {
    // A full copy, put back at the end of the turn, so the changes do not pile up from one rule to
    // the next.
    const TNFe antes = n.NFe();
    r.quebrar(n.NFe());
    EXPECT_FALSE(n.ValidarRegrasdeNegocios()) << r.codigo;
    // The heading is compared with the number after the change, because the 502- case alters it.
    EXPECT_EQ(n.ErroRegrasdeNegocios().rfind("Erro(s) nas Regras de negócios da nota: " +
                                                 std::to_string(n.NFe().Ide.nNF) + "\r\n",
                                             0),
              0u);
    // The code must follow a line break, so the same digits inside a key or an amount do not
    // count.
    EXPECT_NE(n.ErroRegrasdeNegocios().find(std::string("\r\n") + r.codigo), std::string::npos)
        << r.codigo << "\n" << n.ErroRegrasdeNegocios();
    n.NFe() = antes;
  }
  // An emission 4 minutes ahead is within the 5 minutes allowed.
  n.NFe().Ide.dEmi = Momento(2025, 3, 10, 10, 26, 30);
  n.NFe().infNFe.ID.clear();
  n.GerarXML();
  EXPECT_TRUE(n.ValidarRegrasdeNegocios()) << n.ErroRegrasdeNegocios();
}


// Every rule of the NFC-e, of the NF-e, of the items, of the totals and of the payments,
// each broken on a note that passes them all, with the figures at their limits.
TEST(Regras, CadaRegraPorModeloItensTotaisEPagamentos) {
  ComponenteSemRede c;
  c.nfe.Relogio = [] { return Momento(2025, 3, 10, 10, 22, 30); };
  NotaFiscal& nota = c.nfe.NotasFiscais.Add();
  // Builds the note, applies the change, writes the XML, validates, and returns the report. The ID
  // is cleared before the change and filled by GerarXML after it, so the key agrees with the
  // altered fields and no key mismatch is added to the report.
  auto relatorio = [&](int modelo, const std::function<void(TNFe&)>& mudar) {
    nota.NFe() = fiscal::teste::NotaBase(modelo);
    TNFe& n = nota.NFe();
    n.Ide.tpAmb = taHomologacao;
    n.Ide.cNF = 48273915;
    n.infNFe.ID.clear();
    if (mudar) mudar(n);
    nota.GerarXML();
    nota.ValidarRegrasdeNegocios();
    return nota.ErroRegrasdeNegocios();
  };
  // Both models must give an empty report when unchanged; every row below rests on this.
  ASSERT_EQ(relatorio(55, nullptr), "");
  ASSERT_EQ(relatorio(65, nullptr), "");
  // Counts the report lines that begin with the code. Requiring the line break before it avoids
  // counting the same digits within a message.
  auto vezes = [](const std::string& texto, const std::string& codigo) {
    int k = 0;
    for (auto p = texto.find("\r\n" + codigo); p != std::string::npos; p = texto.find("\r\n" + codigo, p + 1)) ++k;
    return k;
  };
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  struct Caso {
    int modelo;
    const char* codigo;  // the report's line begins with it
    int esperado;        // how many times (0: the rule holds)
    std::function<void(TNFe&)> mudar;
  };
  // One change can break two rules, and then each has its own row: an ICMS of 3.80 upsets both the
  // item's calculation (528-) and the sum in the totals (532-). The barcodes differ in the check
  // digit: for 789123456789 the weighted sum is 135, so 5 is right and 1 is refused.
  const Caso casos[] = {
      // NFC-e
      {65, "704-", 1, [](TNFe& n) { n.Ide.dEmi = Momento(2025, 3, 10, 10, 16, 30); }},
      {65, "704-", 0, [](TNFe& n) {
         // Six minutes before the clock, the same delay that fails in the row above. With
         // contingency emission it is accepted, since such a note is sent later by nature.
         n.Ide.dEmi = Momento(2025, 3, 10, 10, 16, 30);
         n.Ide.tpEmis = teContingencia;
       }},
      {65, "705-", 1, [](TNFe& n) { n.Ide.dSaiEnt = n.Ide.dEmi; }},
      {65, "706-", 1, [](TNFe& n) { n.Ide.tpNF = tnEntrada; }},
      {65, "707-", 1, [](TNFe& n) { n.Ide.idDest = doInterestadual; }},
      {65, "709-", 1, [](TNFe& n) { n.Ide.tpImp = tiRetrato; }},
      {65, "708-", 1, [](TNFe& n) { n.Ide.NFref.New().refNFe = fiscal::teste::ChaveReferenciada(); }},
      {65, "718-", 1, [](TNFe& n) { n.Emit.IEST = "123456789"; }},
      {65, "789-", 1, [](TNFe& n) {
         n.Dest.CNPJCPF = "11144477735";
         n.Dest.indIEDest = inContribuinte;
       }},
      {65, "789-", 0, [](TNFe& n) {
         n.Dest.CNPJCPF = "11144477735";
         // Differs from the row above only in this indicator, which shows that the rule looks at
         // the taxpayer status and not at the document.
         n.Dest.indIEDest = inNaoContribuinte;
       }},
      {65, "753-", 1, [](TNFe& n) { n.Transp.modFrete = mfContaEmitente; }},
      {65, "760-", 1, [](TNFe& n) { n.Cobr.Fat.nFat = "1"; }},
      {65, "762-", 1, [](TNFe& n) { n.compra.xPed = "P1"; }},
      {65, "769-Rejeição: NFC-e deve", 1, [](TNFe& n) { n.pag.Clear(); }},
      {65, "865-", 1, [](TNFe& n) { n.pag.Clear(); }},
      {65, "740-", 1, [](TNFe& n) { n.Det[0].Imposto.ICMS.CST = cst51; }},
      {65, "742-", 1, [](TNFe& n) { n.Det[0].Imposto.IPI.cEnq = "999"; }},
      {65, "743-", 1, [](TNFe& n) { n.Det[0].Prod.CFOP = "3102"; }},
      {65, "899-", 1, [](TNFe& n) { n.pag[0].tPag = fpSemPagamento; }},
      // NF-e
      {55, "506-", 1, [](TNFe& n) { n.Ide.dSaiEnt = Momento(2025, 3, 9, 10, 0, 0); }},
      {55, "710-", 1, [](TNFe& n) { n.Ide.tpImp = tiNFCe; }},
      {55, "711-", 1, [](TNFe& n) { n.Ide.tpEmis = teOffLine; }},
      {55, "254-", 1, [](TNFe& n) { n.Ide.finNFe = fnComplementar; }},
      {55, "321-", 1, [](TNFe& n) { n.Ide.finNFe = fnDevolucao; }},
      {55, "871-", 1, [](TNFe& n) { n.Ide.finNFe = fnDevolucao; }},
      {55, "794-", 1, [](TNFe& n) { n.Ide.indPres = pcEntregaDomicilio; }},
      {55, "237-", 1, [](TNFe& n) { n.Dest.CNPJCPF = "11144477736"; }},
      {55, "724-", 1, [](TNFe& n) { n.Dest.xNome = " "; }},
      {55, "727-", 1, [](TNFe& n) { n.Ide.idDest = doExterior; }},
      {55, "773-", 1, [](TNFe& n) {
         n.Dest.EnderDest.UF = "RJ";
         n.Ide.indPres = pcInternet;
       }},
      {55, "769-Rejeição: NF-e deve", 1, [](TNFe& n) { n.pag.Clear(); }},
      {55, "896-", 1, [d](TNFe& n) {
         // The original value is 21 and the net 20, with no discount to explain the difference.
         n.Cobr.Fat.vOrig = d("21");
         n.Cobr.Fat.vLiq = d("20");
       }},
      // An instalment without number, due before the emission: three rules, the sum right.
      {55, "857-", 1, [d](TNFe& n) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = d("21");
         auto& p = n.Cobr.Dup.New();
         // One day before the emission. This breaks the due date rule as well, but the row counts
         // only the missing number.
         p.dVenc = Momento(2025, 3, 9);
         p.vDup = d("21");
       }},
      {55, "894-", 1, [d](TNFe& n) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = d("21");
         auto& p = n.Cobr.Dup.New();
         p.nDup = "001";
         p.dVenc = Momento(2025, 3, 9);
         p.vDup = d("21");
       }},
      {55, "872-", 1, [d](TNFe& n) {
         n.Cobr.Fat.vOrig = n.Cobr.Fat.vLiq = d("21");
         auto& p = n.Cobr.Dup.New();
         p.nDup = "001";
         p.dVenc = Momento(2025, 4, 10);
         // The single instalment adds up to 20 while the net value of the invoice is 21.
         p.vDup = d("20");
       }},
      // Items, every model
      {55, "629-", 1, [](TNFe& n) { n.Det[0].Prod.vUnCom = *rtl::Decimal::parsePlain("10.49"); }},
      {55, "629-", 0, [](TNFe& n) { n.Det[0].Prod.vUnCom = *rtl::Decimal::parsePlain("10.505"); }},
      {55, "528-", 1, [d](TNFe& n) { n.Det[0].Imposto.ICMS.vICMS = d("3.80"); }},
      {55, "532-", 1, [d](TNFe& n) { n.Det[0].Imposto.ICMS.vICMS = d("3.80"); }},
      {55, "611-", 1, [](TNFe& n) { n.Det[0].Prod.cEAN = "7891234567891"; }},
      {55, "885-", 1, [](TNFe& n) { n.Det[0].Prod.cEAN = "7891234567895"; }},
      {55, "611-", 0, [](TNFe& n) { n.Det[0].Prod.cEAN = n.Det[0].Prod.cEANTrib = "7891234567895"; }},
      {55, "879-", 1, [](TNFe& n) { n.Det[0].Prod.indEscala = ieNaoRelevante; }},
      {55, "877-", 2, [](TNFe& n) {
         // Two batches, both made one day after the emission: the rule reports each of them, hence
         // the count of 2.
         for (int i = 0; i < 2; ++i) {
           auto& r = n.Det[0].Prod.rastro.New();
           r.nLote = "L" + std::to_string(i);
           r.dFab = Momento(2025, 3, 11);
           r.dVal = Momento(2026, 3, 11);
         }
       }},
      // Totals: an item outside the total adds nothing; tolerances of 0,009.
      {55, "531-", 1, [d](TNFe& n) {
         fiscal::teste::ItemSimples(n, 2).Prod.IndTot = itNaoSomaTotalNFe;
         // The total claims the bases of both items. Since the second is marked as not adding to
         // the note, this is too much and 531- must appear.
         n.Total.ICMSTot.vBC = d("42");
       }},
      {55, "564-", 0, [d](TNFe& n) { n.Total.ICMSTot.vProd = d("21.009"); }},
      {55, "564-", 1, [d](TNFe& n) { n.Total.ICMSTot.vProd = d("21.01"); }},
      {55, "610-", 1, [d](TNFe& n) { n.Total.ICMSTot.vNF = n.pag[0].vPag = d("21.01"); }},
      {55, "610-", 0, [d](TNFe& n) {
         // The exempted ICMS is set on the item and in the totals alike, and the note's total is
         // left as it was; the rule for the total must still hold.
         n.Det[0].Imposto.ICMS.vICMSDeson = n.Total.ICMSTot.vICMSDeson = d("1");
       }},
      {55, "685-", 1, [d](TNFe& n) { n.Total.ICMSTot.vTotTrib = d("1"); }},
      // Payments
      {55, "866-", 1, [d](TNFe& n) { n.pag[0].vPag = d("30"); }},
      {55, "869-", 1, [d](TNFe& n) {
         n.pag[0].vPag = d("30");
         // 30 paid for a note of 21 leaves 9 in change, so 5 is refused here and 9 is accepted in
         // the next row.
         n.pag.vTroco = d("5");
       }},
      {55, "869-", 0, [d](TNFe& n) {
         n.pag[0].vPag = d("30");
         n.pag.vTroco = d("9");
       }},
  };
  for (const Caso& k : casos) {
    const std::string r = relatorio(k.modelo, k.mudar);
    EXPECT_EQ(vezes(r, k.codigo), k.esperado) << k.modelo << " " << k.codigo << "\n" << r;
  }
  // The writer fills an empty GTIN with "SEM GTIN": only a note checked before it is
  // written can lack one.
  relatorio(55, nullptr);
  nota.NFe().Det[0].Prod.cEAN = "";
  EXPECT_FALSE(nota.ValidarRegrasdeNegocios());
  EXPECT_EQ(vezes(nota.ErroRegrasdeNegocios(), "889-"), 1) << nota.ErroRegrasdeNegocios();
}
}  // namespace

#include <clocale>

#include "fiscal/nfe/NFeIni.h"
#include "fiscal/util/TextoFiscal.h"
#include "platform/testing/caminhos.h"

namespace {

// Writes a note to INI, reads it into a blank one, and requires the XML made from the copy to be
// identical. This is done for both models, under a locale that uses a decimal comma, and with free
// text that imitates INI syntax.
TEST(Ini, IdaEVoltaDaNotaNaMesmaXml) {
  for (int modelo : {55, 65}) {
    ComponenteSemRede c;
    NotaFiscal& n = c.nfe.NotasFiscais.Add();
    n.NFe() = fiscal::teste::NotaBase(modelo);
    // The INI text does not carry the signature, so it is removed before the reference XML is
    // made.
    n.NFe().signature = {};
    n.NFe().infNFe.ID.clear();
    // Four decimal places, so rounding to cents anywhere on the way would show in the comparison.
    n.NFe().Det[0].Prod.vUnCom = *rtl::Decimal::parsePlain("10.1234");
    n.NFe().Det[0].Prod.qCom = *rtl::Decimal::parsePlain("2.0005");
    // Holds line breaks, a false [Emitente] section and a backslash. Written unescaped, the text
    // would open a new section and replace the issuer's CNPJ, which is why that CNPJ is checked
    // after reading.
    n.NFe().InfAdic.infCpl = "PEÇAS ORIGINAIS\nLINHA 2\r\n[Emitente]\nCNPJCPF=99999999000191\\fim";
    const std::string xml = n.GerarXML();
    // The workstation's locale writes decimals with a comma: the INI does not.
    const char* antes = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the buffer returned by setlocale may be overwritten by the next
    // call. The test also needs pt_BR.UTF-8 installed on the machine.
    const std::string salvo = antes ? antes : "C";
    ASSERT_NE(std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"), nullptr);
    const std::string ini = n.GerarNFeIni();
    NotaFiscal& lida = c.nfe.NotasFiscais.Add();
    lida.NFe() = TNFe();
    lida.LerArqIni(ini);
    // Restored before the expectations, so the rest of the process does not run with a decimal
    // comma.
    std::setlocale(LC_NUMERIC, salvo.c_str());
    EXPECT_NE(ini.find("vUnCom=10.1234\r\n"), std::string::npos);
    EXPECT_NE(ini.find("qCom=2.0005\r\n"), std::string::npos);
    EXPECT_NE(ini.find("infCpl=PEÇAS ORIGINAIS\\nLINHA 2\\r\\n[Emitente]\\nCNPJCPF=99999999000191\\\\fim\r\n"),
              std::string::npos)
        << ini;
    EXPECT_EQ(lida.NFe().Emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(lida.NFe().InfAdic.infCpl, n.NFe().InfAdic.infCpl);
    // Reading the INI also generates the XML of the note, so comparing the two texts covers fields
    // that have no check of their own.
    EXPECT_EQ(lida.XMLOriginal(), xml) << modelo << "\n" << ini;
  }
}

// The sections after the items, each field with its own value, come back as written.
TEST(Ini, TotaisTransporteCobrancaPagamentosEInformacoesVoltamIguais) {
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  TNFe n = fiscal::teste::NotaBase(55);
  TICMSTot& t = n.Total.ICMSTot;
  t.vICMSDeson = d("1.01");
  t.vFCP = d("1.02");
  t.vFCPST = d("1.03");
  t.vFCPSTRet = d("1.04");
  t.qBCMono = d("1.05");
  t.vII = d("1.06");
  t.vIPIDevol = d("1.07");
  t.vTotTrib = d("1.08");
  t.vICMSUFDest = d("1.09");
  TISSQNtot& q = n.Total.ISSQNtot;
  q.vServ = d("2.01");
  q.vBC = d("2.02");
  q.vISS = d("2.03");
  q.dCompet = Momento(2025, 3, 1);
  q.vISSRet = d("2.04");
  q.cRegTrib = RTISSSociedadeProfissionais;
  n.Total.retTrib.vRetPIS = d("3.01");
  n.Total.retTrib.vIRRF = d("3.02");
  n.Total.retTrib.vRetPrev = d("3.03");
  TTransp& tr = n.Transp;
  tr.modFrete = mfContaDestinatario;
  tr.Transporta = {"11222333000181", "TRANSPORTES TESTE", "110042490114", "RUA A, 1", "SAO PAULO", "SP"};
  tr.retTransp = {d("4.01"), d("4.02"), d("4.03"), d("4.04"), "5352", 3550308};
  tr.veicTransp = {"ABC1D23", "SP", "RNTC1"};
  tr.Reboque.New() = {"XYZ9K87", "RJ", "RNTC2"};
  tr.Reboque.New() = {"QWE4R56", "MG", ""};
  for (int i = 1; i <= 2; ++i) {
    TVolCollectionItem& v = tr.Vol.New();
    v.qVol = i;
    v.esp = "CAIXA " + std::to_string(i);
    v.marca = "MARCA";
    v.nVol = "V" + std::to_string(i);
    v.pesoL = d(i == 1 ? "10.125" : "20.5");
    v.pesoB = d(i == 1 ? "11.25" : "21.5");
    // Volume 1 gets one seal (L11) and volume 2 gets two (L21, L22), so an error in the numbering
    // of this nested list would put a seal in the wrong volume.
    for (int m = 1; m <= i; ++m) v.Lacres.New().nLacre = "L" + std::to_string(i) + std::to_string(m);
  }
  n.Cobr.Fat = {"FAT-1", d("21"), d("1"), d("20")};
  n.Cobr.Dup.New() = {"001", Momento(2025, 4, 10), d("10")};
  n.Cobr.Dup.New() = {"002", Momento(2025, 5, 10), d("10")};
  n.pag.Clear();
  TpagCollectionItem& p1 = n.pag.New();
  p1.tPag = fpDinheiro;
  p1.vPag = d("5");
  TpagCollectionItem& p2 = n.pag.New();
  p2.indPag = ipVista;
  p2.tPag = fpCartaoCredito;
  p2.vPag = d("20");
  p2.tpIntegra = tiPagIntegrado;
  p2.CNPJ = "11222333000181";
  p2.tBand = bcMasterCard;
  p2.cAut = "AUT77";
  n.pag.vTroco = d("4");
  n.infIntermed = {"11222333000181", "LOJA-ONLINE"};
  n.InfAdic.obsCont.New() = {"CAMPO1", "TEXTO 1"};
  n.InfAdic.obsCont.New() = {"CAMPO2", "TEXTO 2"};
  n.InfAdic.obsFisco.New() = {"FISCO1", "TEXTO F"};
  auto& pr = n.InfAdic.procRef.New();
  pr.nProc = "PROC-9";
  pr.indProc = ipJusticaFederal;
  pr.tpAto = taTermoAcordo;
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  EXPECT_EQ(lida.Total, n.Total) << ini;
  EXPECT_EQ(lida.Transp, n.Transp) << ini;
  EXPECT_EQ(lida.Cobr, n.Cobr) << ini;
  EXPECT_EQ(lida.pag, n.pag) << ini;
  // The change belongs to the payment list and not to one payment, so it is also checked by
  // itself.
  EXPECT_EQ(lida.pag.vTroco, d("4"));
  EXPECT_EQ(lida.infIntermed, n.infIntermed);
  EXPECT_EQ(lida.InfAdic, n.InfAdic) << ini;
  // The change is written once, in the last payment; the lists end at the first entry
  // without its deciding key.
  EXPECT_EQ(ini.find("vTroco="), ini.rfind("vTroco="));
  EXPECT_GT(ini.find("vTroco="), ini.find("[pag002]"));
  TNFe curta;
  // Emptying the number of the first instalment ends the list there: the second is not read
  // either, and the count is 0.
  LerNFeIni(SubstituirTodos(ini, "nDup=001", "nDup="), curta);
  EXPECT_EQ(curta.Cobr.Dup.Count(), 0u);
  TNFe semLacre;
  // FIM in a deciding key ends the list like a missing one. Only the inner list is cut: the second
  // volume is still read and keeps its first seal.
  LerNFeIni(SubstituirTodos(ini, "nLacre=L22", "nLacre=FIM"), semLacre);
  ASSERT_EQ(semLacre.Transp.Vol.Count(), 2u);
  EXPECT_EQ(semLacre.Transp.Vol[1].Lacres.Count(), 1u);
}

// A bad value must be reported with its key and section, not replaced by a default. The second
// half covers what is accepted: two number formats, omitted fields and stray backslashes.
TEST(Ini, CodigoDesconhecidoENumeroRecusadosPelaChave) {
  const std::string base = "[Identificacao]\r\nnNF=1\r\n[Emitente]\r\nUF=SP\r\nCRT=3\r\n[Produto001]\r\nqCom=1\r\n"
                           "[pag001]\r\ntPag=01\r\nvPag=10\r\n";
  struct Caso {
    std::string de, para, chave;
  };
  // Two codes outside their tables and two texts that are not numbers. "1x" shows that a number
  // must be used up to its end; reading the leading 1 and dropping the rest is not accepted.
  const Caso casos[] = {{"CRT=3", "CRT=9", "CRT"},
                        {"tPag=01", "tPag=77", "tPag"},
                        {"qCom=1", "qCom=um", "qCom"},
                        {"nNF=1", "nNF=1x", "nNF"}};
  for (const Caso& k : casos) {
    TNFe n;
    std::string ini = base;
    ini.replace(ini.find(k.de), k.de.size(), k.para);
    EXPECT_NE(Falhou([&] { LerNFeIni(ini, n); }).find("chave " + k.chave + " da seção"), std::string::npos) << k.para;
  }
  TNFe n;
  // Both "1.234,5" and "1,234.5" mean 1234.50: the separator that comes last is the decimal one,
  // and the other groups thousands.
  LerNFeIni(base + "[Total]\r\nvNF=1.234,5\r\nvProd=1,234.5\r\n", n);
  EXPECT_EQ(n.Total.ICMSTot.vNF.plain(2), "1234.50");
  EXPECT_EQ(n.Total.ICMSTot.vProd.plain(2), "1234.50");
  // None of these three is in the text. The state code 35 agrees with the issuer's UF=SP, while
  // model 65 and series 1 are what the reader leaves when the keys are absent.
  EXPECT_EQ(n.Ide.cUF, 35);
  EXPECT_EQ(n.Ide.modelo, 65);
  EXPECT_EQ(n.Ide.serie, 1);
  // A backslash that escapes nothing stays: a folder typed into the INI by hand keeps it.
  TNFe pasta;
  LerNFeIni(base + "[DadosAdicionais]\r\ninfCpl=XML EM C:\\Dados\\2024\r\n", pasta);
  EXPECT_EQ(pasta.InfAdic.infCpl, "XML EM C:\\Dados\\2024");
  // A note whose key does not check is not written.
  ComponenteSemRede c;
  NotaFiscal& nf = c.nfe.NotasFiscais.Add();
  // The weighted sum of the first 43 digits is 472, which leaves 10 when divided by 11, so the
  // check digit would be 1. The key ends in 0 and is refused.
  nf.NFe().infNFe.ID = "NFe35250311222333000181550010000010011123456780";
  EXPECT_EQ(Falhou([&] { nf.GerarNFeIni(); }), "NFe Inconsistente para gerar INI. Chave Inválida.");
}

// Every tax group of an item, each field with a value of its own, comes back as written.
TEST(Ini, ImpostosDoItemVoltamIguais) {
  int contador = 0;
  // A distinct value per field, so a field read into its neighbour shows.
  const auto v = [&] { return rtl::Decimal::fromRaw(10000 * (++contador) + 1234); };
  TNFe n = fiscal::teste::NotaBase(55);
  TImposto& im = n.Det[0].Imposto;
  TICMS& ic = im.ICMS;
  ic.orig = oeEstrangeiraImportacaoDireta;
  ic.CST = cst70;
  ic.modBC = dbiValorOperacao;
  ic.modBCST = dbisMargemValorAgregado;
  // Goes through pointers to the fields, so each gets its own value. A field added to the ICMS
  // group has to be added here too, or its loss on the way would pass unseen.
  for (rtl::Decimal* d : {&ic.pRedBC, &ic.vBC, &ic.pICMS, &ic.vICMS, &ic.vBCFCP, &ic.pFCP, &ic.vFCP, &ic.pMVAST,
                          &ic.pRedBCST, &ic.vBCST, &ic.pICMSST, &ic.vICMSST, &ic.vBCFCPST, &ic.pFCPST, &ic.vFCPST,
                          &ic.pBCOp, &ic.vBCSTRet, &ic.pST, &ic.vICMSSTRet, &ic.vBCFCPSTRet, &ic.pFCPSTRet,
                          &ic.vFCPSTRet, &ic.pCredSN, &ic.vCredICMSSN, &ic.vBCSTDest, &ic.vICMSSTDest,
                          &ic.vICMSDeson, &ic.vICMSOp, &ic.pDif, &ic.vICMSDif, &ic.pRedBCEfet, &ic.vBCEfet,
                          &ic.pICMSEfet, &ic.vICMSEfet, &ic.vICMSSubstituto, &ic.vICMSSTDeson, &ic.pFCPDif,
                          &ic.vFCPDif, &ic.vFCPEfet, &ic.adRemICMS, &ic.vICMSMono, &ic.adRemICMSReten,
                          &ic.vICMSMonoReten, &ic.vICMSMonoDif, &ic.adRemICMSRet, &ic.vICMSMonoRet, &ic.qBCMono,
                          &ic.qBCMonoReten, &ic.pRedAdRem, &ic.qBCMonoRet, &ic.vICMSMonoOp})
    *d = v();
  ic.UFST = "RJ";
  ic.motDesICMS = mdiSuframa;
  ic.motDesICMSST = mdiOutros;
  ic.motRedAdRem = motOutros;
  TICMSUFDest& uf = im.ICMSUFDest;
  for (rtl::Decimal* d : {&uf.vBCUFDest, &uf.vBCFCPUFDest, &uf.pFCPUFDest, &uf.pICMSUFDest, &uf.pICMSInter,
                          &uf.pICMSInterPart, &uf.vFCPUFDest, &uf.vICMSUFDest, &uf.vICMSUFRemet})
    *d = v();
  im.IPI = {"", "11222333000181", "SELO-1", 3, "999", ipi50, v(), v(), v(), v(), v()};
  im.II = {v(), v(), v(), v()};
  // CST 99 is chosen because the writer selects the PIS and COFINS values by CST. A code such as
  // 04 writes no values at all, and the comparison would fail.
  im.PIS = {pis99, v(), v(), v(), v(), v()};
  im.PISST = {v(), v(), v(), v(), v(), ispPISSTCompoe};
  im.COFINS = {cof99, v(), v(), v(), {}, v(), v()};
  im.COFINSST = {v(), v(), v(), v(), v(), iscCOFINSSTNaoCompoe};
  TISSQN& is = im.ISSQN;
  is.vBC = v();
  is.vAliq = v();
  is.vISSQN = v();
  is.cMunFG = 3550308;
  is.cListServ = "14.01";
  is.cSitTrib = ISSQNcSitTribRETIDA;
  is.vDeducao = v();
  is.vOutro = v();
  is.vDescIncond = v();
  is.vDescCond = v();
  is.vISSRet = v();
  is.indISS = iiExportacao;
  is.cServico = "1401";
  is.cMun = 3304557;
  is.cPais = 1058;
  is.nProcesso = "PROC-9";
  is.indIncentivo = iiNao;
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  ASSERT_EQ(lida.Det.Count(), 1u);
  EXPECT_TRUE(lida.Det[0].Imposto.ICMS == ic) << ini;
  EXPECT_TRUE(lida.Det[0].Imposto.ICMSUFDest == uf);
  EXPECT_TRUE(lida.Det[0].Imposto.IPI == im.IPI);
  EXPECT_TRUE(lida.Det[0].Imposto.II == im.II);
  EXPECT_TRUE(lida.Det[0].Imposto.PIS == im.PIS);
  EXPECT_TRUE(lida.Det[0].Imposto.PISST == im.PISST);
  EXPECT_TRUE(lida.Det[0].Imposto.COFINS == im.COFINS);
  EXPECT_TRUE(lida.Det[0].Imposto.COFINSST == im.COFINSST);
  EXPECT_TRUE(lida.Det[0].Imposto.ISSQN == is) << ini;
}

// Referenced documents of every kind come back as written; an empty reference in the
// middle does not cut off the ones after it.
TEST(Ini, DocumentosReferenciadosVoltamIguais) {
  TNFe n = fiscal::teste::NotaBase(55);
  const std::string chave = "35250311222333000181550010000000011123456780";
  n.Ide.NFref.New().refNFe = chave;
  n.Ide.NFref.New().RefNF = {35, "2502", "11222333000181", 1, 2, 345};
  n.Ide.NFref.New();  // nothing in it
  n.Ide.NFref.New().RefNFP = {35, "2501", "11144477735", "ISENTO", "04", 3, 77};
  n.Ide.NFref.New().refCTe = "35250311222333000181570010000000011123456789";
  n.Ide.NFref.New().RefECF = {ECFModRef2D, "001", "000123"};
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  TNFrefCollection esperadas = n.Ide.NFref;
  // The blank reference, at index 2, is the one entry that is expected not to come back.
  esperadas.Delete(2);
  EXPECT_TRUE(lida.Ide.NFref == esperadas) << ini;
  // The ECF was the sixth added and is section 005, because the blank one took no number.
  EXPECT_NE(ini.find("[NFRef005]\r\nTipo=ECF\r\nModECF=2D\r\n"), std::string::npos) << ini;

  // The kind from the keys when there is no Tipo; a Tipo of no kind is refused.
  const std::string base = "[Identificacao]\r\nnNF=1\r\n[Emitente]\r\nUF=SP\r\nCRT=3\r\n";
  TNFe semTipo;
  // The kind is worked out from the keys present: refNFe makes a note reference and IE a rural
  // producer's. The two spellings of the section name, NFref and NFRef, are both read.
  LerNFeIni(base + "[NFref001]\r\nrefNFe=" + chave + "\r\n[NFRef002]\r\nIE=123\r\nCNPJ=11144477735\r\n", semTipo);
  ASSERT_EQ(semTipo.Ide.NFref.Count(), 2u);
  EXPECT_EQ(semTipo.Ide.NFref[0].refNFe, chave);
  EXPECT_EQ(semTipo.Ide.NFref[1].RefNFP.CNPJCPF, "11144477735");
  TNFe recusada;
  EXPECT_NE(Falhou([&] { LerNFeIni(base + "[NFRef001]\r\nTipo=XYZ\r\nrefNFe=1\r\n", recusada); })
                .find("chave Tipo da seção NFRef001"),
            std::string::npos);
}

// The collection's INI forms, and a note inserted where asked.
TEST(Ini, ColecaoLeEGeraOINIEInsereNotas) {
  ComponenteSemRede c;
  NotaFiscal& n = c.nfe.NotasFiscais.Add();
  n.NFe() = fiscal::teste::NotaBase(55);
  n.NFe().Ide.nNF = 4321;
  n.NFe().infNFe.ID.clear();
  n.GerarXML();
  const std::string ini = c.nfe.NotasFiscais.GerarIni();
  EXPECT_EQ(ini, n.GerarNFeIni());
  c.nfe.NotasFiscais.Clear();
  EXPECT_EQ(c.nfe.NotasFiscais.GerarIni(), "");
  EXPECT_TRUE(c.nfe.NotasFiscais.LoadFromIni(ini));
  ASSERT_EQ(c.nfe.NotasFiscais.Count(), 1u);
  EXPECT_EQ(c.nfe.NotasFiscais[0].NFe().Ide.nNF, 4321);
  // Loading from INI also produces the XML, so the note is ready for use without a separate call.
  EXPECT_FALSE(c.nfe.NotasFiscais[0].XMLOriginal().empty());
  // An unreadable text adds nothing.
  EXPECT_NE(Falhou([&] { c.nfe.NotasFiscais.LoadFromIni("[Emitente]\r\nCRT=3\r\n"); }), "");
  EXPECT_EQ(c.nfe.NotasFiscais.Count(), 1u);
  c.nfe.NotasFiscais.Insert(0).NFe().Ide.nNF = 7;
  // A position past the end puts the note last; it is not an error.
  c.nfe.NotasFiscais.Insert(99).NFe().Ide.nNF = 8;
  ASSERT_EQ(c.nfe.NotasFiscais.Count(), 3u);
  EXPECT_EQ(c.nfe.NotasFiscais[0].NFe().Ide.nNF, 7);
  EXPECT_EQ(c.nfe.NotasFiscais[1].NFe().Ide.nNF, 4321);
  EXPECT_EQ(c.nfe.NotasFiscais[2].NFe().Ide.nNF, 8);
}

// The item's own fields and its special groups come back as written.
TEST(Ini, GruposEspeciaisDoItemVoltamIguais) {
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  TNFe n = fiscal::teste::NotaBase(55);
  TDetCollectionItem& it = n.Det[0];
  TProd& p = it.Prod;
  p.cBarra = "ABC123";
  p.cBarraTrib = "ABC124";
  p.indEscala = ieNaoRelevante;
  p.CNPJFab = "11222333000181";
  p.cBenef = "SP123456";
  p.EXTIPI = "01";
  p.xPed = "PED-77";
  p.nItemPed = "3";
  p.nFCI = "12232531-74B2-4FDD-87A6-CF0AD3E55386";
  p.nRECOPI = "20250311123456789012";
  it.pDevol = d("50");
  it.vIPIDevol = d("12.34");
  it.Imposto.vTotTrib = d("8.9");
  p.NVE.New().NVE = "AA0001";
  p.NVE.New().NVE = "AB0002";
  p.rastro.New() = {"LOTE-1", d("10.5"), fiscal::teste::Momento(2025, 1, 2), fiscal::teste::Momento(2027, 1, 2), ""};
  p.rastro.New() = {"LOTE-2", d("3"), fiscal::teste::Momento(2025, 2, 3), fiscal::teste::Momento(2026, 2, 3), "AGR"};
  TDICollectionItem& di = p.DI.New();
  di.nDi = "2512345678";
  di.dDi = fiscal::teste::Momento(2025, 3, 1);
  di.xLocDesemb = "PORTO DE SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = fiscal::teste::Momento(2025, 3, 3);
  di.cExportador = "EXP-9";
  di.vAFRMM = d("25.5");
  di.tpIntermedio = tiContaOrdem;
  di.CNPJ = "99888777000100";
  di.UFTerceiro = "RJ";
  di.adi.New() = {1, 1, "FAB-A", d("1.5"), "20250000001"};
  di.adi.New() = {1, 2, "FAB-B", d("0"), ""};
  TDICollectionItem& aerea = p.DI.New();
  // An import by air with no third party, the counterpart of the first declaration. The checks
  // below need a section in which those keys are left out.
  aerea.nDi = "2512345679";
  aerea.tpViaTransp = tvAerea;
  aerea.adi.New() = {2, 1, "FAB-C", d("0"), ""};
  p.detExport.New() = {"20250000002", "", "", d("0")};
  // An entry without its first field in the middle of the list must not end it; the count of 3
  // below confirms that.
  p.detExport.New() = {"", "123456789012", "35250311222333000181550010000000011123456780", d("4")};  // no drawback number
  p.detExport.New() = {"20250000003", "123456789013", "", d("5")};
  it.obsCont = {"ORDEM", "OS 1234"};
  it.obsFisco = {"REGIME", "ESPECIAL"};
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  ASSERT_EQ(lida.Det.Count(), 1u);
  EXPECT_TRUE(lida.Det[0].Prod == p) << ini;
  EXPECT_EQ(lida.Det[0].Prod.detExport.Count(), 3u);
  EXPECT_EQ(lida.Det[0].pDevol.plain(2), "50.00");
  EXPECT_EQ(lida.Det[0].vIPIDevol.plain(2), "12.34");
  EXPECT_EQ(lida.Det[0].Imposto.vTotTrib.plain(2), "8.90");
  EXPECT_TRUE(lida.Det[0].obsCont == it.obsCont);
  EXPECT_TRUE(lida.Det[0].obsFisco == it.obsFisco);
  // The freight fee only for maritime transport; the third party only when there is one.
  ASSERT_NE(ini.find("[DI001002]\r\nnDi=2512345679\r\n"), std::string::npos) << ini;
  // Cuts out the second declaration alone. The first one does write vAFRMM and UFTerceiro, so a
  // search of the whole text would find those.
  const std::string aereaIni = ini.substr(ini.find("[DI001002]"), ini.find("[LADI001002001]") - ini.find("[DI001002]"));
  EXPECT_EQ(aereaIni.find("vAFRMM"), std::string::npos) << aereaIni;
  EXPECT_EQ(aereaIni.find("UFTerceiro"), std::string::npos);
  // A section of the reader's other spelling, and an addition numbered by its position.
  TNFe outra;
  // NumeroDI and NumeroAdicao are accepted as other names for the keys. The addition gives no
  // sequence, so it gets its position, 1, and nAdicao=FIM ends the list before a second one.
  LerNFeIni("[Identificacao]\r\nnNF=1\r\n[Emitente]\r\nUF=SP\r\nCRT=3\r\n[Produto001]\r\nqCom=1\r\n"
            "[DI001001]\r\nNumeroDI=99\r\n[adi001001001]\r\nNumeroAdicao=4\r\n[adi001001002]\r\nnAdicao=FIM\r\n",
            outra);
  ASSERT_EQ(outra.Det[0].Prod.DI.Count(), 1u);
  ASSERT_EQ(outra.Det[0].Prod.DI[0].adi.Count(), 1u);
  EXPECT_EQ(outra.Det[0].Prod.DI[0].adi[0].nAdicao, 4);
  EXPECT_EQ(outra.Det[0].Prod.DI[0].adi[0].nSeqAdi, 1);
}

// Which tax sections are written and which are read.
TEST(Ini, SecoesDeImpostoPresentesEAusentes) {
  const std::string base = "[Identificacao]\r\nnNF=1\r\n[Emitente]\r\nUF=SP\r\nCRT=3\r\n[Produto001]\r\nqCom=1\r\n";
  const auto ler = [&](const std::string& secoes) {
    TNFe n;
    LerNFeIni(base + secoes, n);
    return n.Det[0].Imposto;
  };
  const TImposto padrao;
  EXPECT_EQ(ler("[ICMS001]\r\nCSOSN=102\r\n").ICMS.CSOSN, csosn102);
  EXPECT_EQ(ler("[ICMS001]\r\nCSOSN=102\r\n").ICMS.CST, cst00);
  // With an empty CST and no CSOSN the section is left out as a whole, so the base of 10 is not
  // taken either.
  EXPECT_TRUE(ler("[ICMS001]\r\nCST=\r\nvBC=10\r\n").ICMS == padrao.ICMS);
  EXPECT_EQ(ler("[PISST001]\r\nQuantidade=2,5\r\n").PISST.qBCProd.plain(1), "2.5");
  EXPECT_EQ(ler("[COFINSST001]\r\nqBCProd=3\r\n").COFINSST.qBCProd.plain(0), "3");
  // The indicator alone does not make a group; a value is needed.
  EXPECT_TRUE(ler("[PISST001]\r\nindSomaPISST=1\r\n").PISST == padrao.PISST);
  // A zero base means there is no ISSQN, and the municipality beside it is ignored. With a base of
  // 10 and no municipality, further down, the text is refused.
  EXPECT_TRUE(ler("[ISSQN001]\r\nvBC=0\r\ncMunFG=3550308\r\n").ISSQN == padrao.ISSQN);
  // ValorBase comes before vBC when both are present, so the base is 150 and not 99.
  const TISSQN is = ler("[ISSQN001]\r\nValorBase=150\r\nvBC=99\r\nMunicipioFatoGerador=3550308\r\n").ISSQN;
  EXPECT_EQ(is.vBC.plain(2), "150.00");
  EXPECT_EQ(is.cMunFG, 3550308);
  EXPECT_EQ(is.cPais, 1058);
  EXPECT_NE(Falhou([&] { ler("[ISSQN001]\r\nvBC=10\r\n"); }).find("chave cMunFG da seção ISSQN001"), std::string::npos);
  // A code outside its table is refused by its key, not read as the table's first code.
  EXPECT_NE(Falhou([&] { ler("[IPI001]\r\nCST=77\r\nvIPI=5\r\n"); }).find("chave CST da seção IPI001"),
            std::string::npos);
  EXPECT_NE(Falhou([&] { ler("[ICMS001]\r\nCST=00\r\nmotDesICMS=0\r\n"); }).find("chave motDesICMS"),
            std::string::npos);

  // Written: PIS and COFINS values by their CST; IPI only with its legal framework code;
  // the destination state's share always.
  TNFe n = fiscal::teste::NotaBase(55);
  TImposto& im = n.Det[0].Imposto;
  im.PIS.CST = pis04;
  // A value that must not appear: with CST 04 the PIS section holds the code alone.
  im.PIS.vPIS = rtl::Decimal::fromInt(7);
  im.COFINS.CST = cof03;
  // An IPI value with no cEnq, so the whole section has to be missing.
  im.IPI.vIPI = rtl::Decimal::fromInt(5);
  im.ICMSUFDest = {};
  const std::string ini = GerarNFeIni(n);
  // Returns the body of a section, or "ausente". The 4 stands for the two brackets and the line
  // break of the header; the 2 keeps the break that ends the last key, so the expected texts end
  // in "\r\n".
  const auto secao = [&](const std::string& nome) {
    const auto i = ini.find("[" + nome + "]\r\n");
    if (i == std::string::npos) return std::string("ausente");
    const auto f = ini.find("\r\n[", i + 1);
    return ini.substr(i + nome.size() + 4, f == std::string::npos ? std::string::npos : f + 2 - i - nome.size() - 4);
  };
  EXPECT_EQ(secao("PIS001"), "CST=04\r\n");
  EXPECT_EQ(secao("COFINS001"), "CST=03\r\nqBCProd=0.0000\r\nvAliqProd=0.0000\r\nvCOFINS=" +
                                    im.COFINS.vCOFINS.plain(4) + "\r\n");
  EXPECT_EQ(secao("IPI001"), "ausente");
  EXPECT_EQ(secao("II001"), "ausente");
  TNFe lida;
  LerNFeIni(ini, lida);
  // The group of zeros is written and comes back equal to an empty one, so writing it does not
  // alter the note.
  EXPECT_TRUE(lida.Det[0].Imposto.ICMSUFDest == TICMSUFDest{});
  EXPECT_NE(secao("ICMSUFDEST001").find("vBCUFDest=0.0000\r\n"), std::string::npos);
}

// Export, purchase, sugar cane and the technical responsible come back as written, whatever
// the workstation's number format; the protocol is written for the reader only.
TEST(Ini, ExportacaoCompraCanaResponsavelTecnicoEProtocolo) {
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  TNFe n = fiscal::teste::NotaBase(55);
  n.exporta = {"SP", "PORTO DE SANTOS", "SP", "SANTOS", "RECINTO 1"};
  n.compra = {"NE-12", "PED-34", "CONTRATO\nLINHA 2"};
  n.cana.safra = "2024/2025";
  n.cana.ref = "03/2025";
  n.cana.qTotMes = 1234.5678901;
  n.cana.qTotAnt = 10.5;
  n.cana.qTotGer = 1245.0678901;
  n.cana.vFor = d("5000.25");
  n.cana.vTotDed = d("100.5");
  n.cana.vLiqFor = d("4899.75");
  n.cana.fordia.New() = {1, d("12.3456")};
  n.cana.fordia.New() = {2, d("7")};
  n.cana.deduc.New() = {"FUNRURAL", d("100.5")};
  n.infRespTec = {"99888777000166", "FULANO DE TAL", "suporte@exemplo.com.br", "1133334444"};
  n.procNFe.tpAmb = taHomologacao;
  n.procNFe.nProt = "135250000000077";
  n.procNFe.cStat = 100;
  n.procNFe.xMotivo = "Autorizado o uso da NF-e";
  n.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
  const char* antes = std::setlocale(LC_NUMERIC, nullptr);
  const std::string salvo = antes ? antes : "C";
  ASSERT_NE(std::setlocale(LC_NUMERIC, "pt_BR.UTF-8"), nullptr);
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  std::setlocale(LC_NUMERIC, salvo.c_str());
  EXPECT_EQ(lida.exporta, n.exporta) << ini;
  EXPECT_EQ(lida.compra, n.compra) << ini;
  EXPECT_EQ(lida.cana, n.cana) << ini;
  EXPECT_EQ(lida.infRespTec, n.infRespTec) << ini;
  for (const char* trecho : {"[cana]\r\nsafra=2024/2025\r\nref=03/2025\r\nqTotMes=1234.5678901\r\n",
                             "[forDia002]\r\ndia=2\r\nqtde=7.0000\r\n", "xCont=CONTRATO\\nLINHA 2\r\n",
                             "[procNFe]\r\ntpAmb=2\r\n", "nProt=135250000000077\r\n", "dhRecbto=2025-03-10T10:21:00\r\n",
                             "cStat=100\r\n"})
    EXPECT_NE(ini.find(trecho), std::string::npos) << trecho << "\n" << ini;
  EXPECT_EQ(lida.procNFe.nProt, "");  // never taken from the text

  // The deciding key differs between groups: one filled field is enough for [Exporta], while
  // [Compra] is not written when the commitment note is empty, even with an order and a contract.
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> preparar;
    const char* secao;
    bool escrita;
  } casos[] = {
      {"so o pais de saida", [](TNFe& x) { x.exporta = {"", "", "PR", "", ""}; }, "[Exporta]", true},
      {"compra sem nota de empenho", [](TNFe& x) { x.compra = {"", "PED-1", "CT"}; }, "[Compra]", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe x = fiscal::teste::NotaBase(55);
    c.preparar(x);
    const std::string t = GerarNFeIni(x);
    EXPECT_EQ(t.find(c.secao) != std::string::npos, c.escrita) << t;
  }
  // The reader takes a section the writer would not have written, and one written in
  // lower case; without infRespTec the model's stays.
  TNFe r;
  // Set before reading to show that the reader works on the note it is given: a section missing
  // from the text leaves that group alone.
  r.infRespTec.xContato = "JA ESTAVA";
  LerNFeIni("[Identificacao]\r\nnNF=1\r\n[exporta]\r\nUFSaidaPais=PR\r\n[compra]\r\nxCont=CT-9\r\n", r);
  EXPECT_EQ(r.exporta.UFSaidaPais, "PR");
  EXPECT_EQ(r.compra.xCont, "CT-9");
  EXPECT_EQ(r.infRespTec.xContato, "JA ESTAVA");
  EXPECT_NE(Falhou([&] { LerNFeIni("[Identificacao]\r\nnNF=1\r\n[forDia001]\r\ndia=1o\r\n", r); })
                .find("chave dia da seção forDia001"),
            std::string::npos);
}

// A note with every optional group of the 4.00 layout (issued by a tax office, with both
// places, two parties allowed the XML and an item each of vehicle, medicine, weapon and
// fuel) comes back from its INI text as the same XML, valid against the schema.
TEST(Ini, NotaCompletaVoltaNaMesmaXmlValidaNoSchema) {
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  TNFe n = fiscal::teste::NotaCompleta();
  n.Avulsa = {"99888777000100", "SECRETARIA DA FAZENDA", "12345", "FULANO AGENTE", "1133334444", "SP", "DAR-77",
              Momento(2025, 3, 9), d("12.34"), "POSTO FISCAL 1", Momento(2025, 3, 10)};
  // The two places take the same extra fields, so one loop fills both. The delivery place then
  // gets a CPF, so that document is tried there.
  for (TLocal* l : {&n.Retirada, &n.Entrega}) {
    l->xCpl = "GALPAO 2";
    l->CEP = 1310100;
    l->cPais = 1058;
    l->xPais = "BRASIL";
    l->fone = "1133334444";
    l->Email = "deposito@exemplo.com.br";
    l->IE = "110042490114";
  }
  n.Entrega.CNPJCPF = "11144477735";
  n.autXML.New().CNPJCPF = "99888777000100";
  std::vector<std::string> alertas;
  const std::string xml = fiscal::teste::Escrever(n, &alertas);
  // The reference XML must be free of warnings; comparing against a faulty one would prove little.
  ASSERT_TRUE(alertas.empty()) << fiscal::teste::Juntar(alertas);
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  EXPECT_EQ(lida.Avulsa, n.Avulsa) << ini;
  EXPECT_EQ(lida.Retirada, n.Retirada) << ini;
  EXPECT_EQ(lida.Entrega, n.Entrega) << ini;
  EXPECT_TRUE(lida.autXML == n.autXML) << ini;
  ASSERT_EQ(lida.Det.Count(), n.Det.Count());
  EXPECT_EQ(lida.Det[0].Prod.veicProd, n.Det[0].Prod.veicProd) << ini;
  ASSERT_EQ(lida.Det[1].Prod.med.Count(), 1u);
  EXPECT_EQ(lida.Det[1].Prod.med[0].cProdANVISA, "1234567890123");
  EXPECT_EQ(lida.Det[1].Prod.med[0].vPMC, d("19.9"));
  EXPECT_TRUE(lida.Det[2].Prod.arma == n.Det[2].Prod.arma) << ini;
  EXPECT_EQ(lida.Det[3].Prod.comb, n.Det[3].Prod.comb) << ini;
  // The signature is not part of the INI, so it is copied over before the XML texts are compared.
  lida.signature = n.signature;
  const std::string xmlLida = fiscal::teste::Escrever(lida, &alertas);
  EXPECT_TRUE(alertas.empty()) << fiscal::teste::Juntar(alertas);
  EXPECT_EQ(xmlLida, xml) << ini;
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xmlLida, fiscal::teste::kSchemaNFe, erros)) << erros;
  // The sections stand where the form puts them.
  std::size_t antes = 0;
  for (const char* secao : {"[Emitente]", "[Avulsa]", "[Destinatario]", "[Retirada]", "[Entrega]", "[Produto001]",
                            "[Veiculo001]", "[ICMS001]", "[Produto002]", "[Medicamento002001]", "[Arma003001]",
                            "[Combustivel004]", "[origComb00401]", "[CIDE004]", "[encerrante004]", "[ICMSComb004]",
                            "[ICMS004]", "[Transportador]", "[autXML01]", "[autXML02]", "[Reboque001]"}) {
    const auto i = ini.find(std::string(secao) + "\r\n");
    ASSERT_NE(i, std::string::npos) << secao << "\n" << ini;
    // Each section must start after the previous one in the list. The names also show the
    // numbering: [origComb00401] is item 004, origin 01.
    EXPECT_GT(i, antes) << secao;
    antes = i;
  }
  EXPECT_NE(ini.find("[Avulsa]\r\nCNPJ=99888777000100\r\n"), std::string::npos);
  EXPECT_NE(ini.find("dEmi=2025-03-09\r\nvDAR=12.3400\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[Medicamento002001]\r\ncProdANVISA=1234567890123\r\nxMotivoIsencao=\r\nvPMC=19.9000\r\n"),
            std::string::npos);
  // The medicine's batch went to the batch group with the 4.00 layout; the other
  // states' fuel ICMS only with a base.
  EXPECT_EQ(ini.find("LOTE-7"), std::string::npos);
  EXPECT_EQ(ini.find("[ICMSInter004]"), std::string::npos);
  EXPECT_EQ(ini.find("[ICMSCons004]"), std::string::npos);
  // Without a document the places and the tax-office issue are left out.
  TNFe base = fiscal::teste::NotaBase(55);
  // An address and an issuing body, but no document in either group. The document is what decides,
  // so neither section may be written.
  base.Retirada.xLgr = "RUA SEM DOCUMENTO";
  base.Avulsa.xOrgao = "SEM CNPJ";
  const std::string semGrupos = GerarNFeIni(base);
  for (const char* secao : {"[Avulsa]", "[Retirada]", "[Entrega]", "[autXML", "[Veiculo", "[Combustivel"})
    EXPECT_EQ(semGrupos.find(secao), std::string::npos) << secao;
}

// The fuel's sub-sections of the older layouts (the model keeps them) come back as
// written, with several origins.
TEST(Ini, CombustivelComTodosOsSubgruposVoltaIgual) {
  const auto d = [](const char* t) { return *rtl::Decimal::parsePlain(t); };
  TNFe n = fiscal::teste::NotaBase(55);
  TComb& c = n.Det[0].Prod.comb;
  c.cProdANP = 320102001;
  c.pMixGN = d("1.5");
  c.descANP = "GASOLINA C COMUM";
  c.CODIF = "987";
  c.qTemp = d("40.1234");
  c.UFcons = "SP";
  c.pBio = d("12.5");
  c.CIDE = {d("40"), d("0.1"), d("4")};
  c.encerrante = {3, 4, 5, d("100.125"), d("140.25")};
  c.ICMS = {d("200"), d("36"), d("210"), d("2")};
  c.ICMSInter = {d("50"), d("6")};
  c.ICMSCons = {d("60"), d("7"), "RJ"};
  c.origComb.New() = {iiNacional, 35, d("60")};
  c.origComb.New() = {iiImportado, 41, d("40")};
  const std::string ini = GerarNFeIni(n);
  TNFe lida;
  LerNFeIni(ini, lida);
  EXPECT_EQ(lida.Det[0].Prod.comb, c) << ini;
  EXPECT_NE(ini.find("[origComb00102]\r\nindImport=1\r\ncUFOrig=41\r\npOrig=40.0000\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[ICMSCons001]\r\nvBCICMSSTCons=60.0000\r\nvICMSSTCons=7.0000\r\nUFCons=RJ\r\n"),
            std::string::npos);
}

// What the reader takes of the product groups, the tax-office issue, the places and the
// parties allowed the XML: other spellings, deciding keys, gaps and defaults.
TEST(Ini, GruposLidosPelasSuasChavesDecisivas) {
  const std::string base = "[Identificacao]\r\nnNF=1\r\n[Emitente]\r\nUF=SP\r\nCRT=3\r\n[Produto001]\r\nqCom=1\r\n";
  const auto ler = [&](const std::string& secoes) {
    TNFe n;
    // Gives the pick-up place a name beforehand, so a row can tell "left alone" from "cleared".
    n.Retirada.xNome = "JA ESTAVA";
    LerNFeIni(base + secoes, n);
    return n;
  };
  struct Caso {
    const char* nome;
    std::string secoes;
    std::function<void(const TNFe&)> conferir;
  } casos[] = {
      {"veiculo sem chassi nao e lido", "[Veiculo001]\r\ncCor=1\r\n",
       [](const TNFe& n) { EXPECT_EQ(n.Det[0].Prod.veicProd, TveicProd{}); }},
      {"veicProd com os nomes antigos", "[veicProd001]\r\nChassi=9BWZZZ377VT004251\r\nCM3=1600\r\nCMKG=1.5\r\ntpOP=2\r\n",
       [](const TNFe& n) {
         const TveicProd& v = n.Det[0].Prod.veicProd;
         EXPECT_EQ(v.chassi, "9BWZZZ377VT004251");
         EXPECT_EQ(v.Cilin, "1600");
         EXPECT_EQ(v.CMT, "1.5");
         EXPECT_EQ(v.tpOP, toFaturamentoDireto);
         // The text does not give the condition, so this is the value the reader supplies.
         EXPECT_EQ(v.condVeic, cvAcabado);
       }},
      {"veicProd ignorado quando ha Veiculo", "[Veiculo001]\r\ncCor=1\r\n[veicProd001]\r\nChassi=9BWZZZ377VT004251\r\n",
       [](const TNFe& n) { EXPECT_EQ(n.Det[0].Prod.veicProd.chassi, ""); }},
      {"medicamentos ate o primeiro sem codigo ANVISA",
       "[med001001]\r\ncProdANVISA=1234567890123\r\nvPMC=9,9\r\n[Medicamento001002]\r\ncProdANVISA=ISENTO\r\n"
       "xMotivoIsencao=RESOLUCAO\r\n[Medicamento001003]\r\nvPMC=1\r\n[Medicamento001004]\r\ncProdANVISA=X\r\n",
       [](const TNFe& n) {
         const auto& m = n.Det[0].Prod.med;
         // The prefixes med and Medicamento may be mixed in one list. The third entry has a price
         // but no ANVISA code, so reading stops and the fourth is not reached.
         ASSERT_EQ(m.Count(), 2u);
         EXPECT_EQ(m[0].vPMC.plain(2), "9.90");
         EXPECT_EQ(m[1].xMotivoIsencao, "RESOLUCAO");
       }},
      {"armas ate a primeira sem numero de serie",
       "[Arma001001]\r\ntpArma=1\r\nnSerie=A1\r\nnCano=C1\r\ndescr=ESPINGARDA\r\n[Arma001002]\r\nnSerie=FIM\r\n"
       "[Arma001003]\r\nnSerie=A3\r\n",
       [](const TNFe& n) {
         const auto& a = n.Det[0].Prod.arma;
         ASSERT_EQ(a.Count(), 1u);
         EXPECT_EQ(a[0].tpArma, taUsoRestrito);
         EXPECT_EQ(a[0].descr, "ESPINGARDA");
       }},
      {"comb com origens de dois digitos e ICMS de outra UF com base zero",
       "[comb001]\r\ncProdANP=210203001\r\n[origComb00101]\r\ncUFOrig=35\r\npOrig=100\r\n[origComb001002]\r\n"
       "cUFOrig=41\r\n[ICMSInter001]\r\nvBCICMSSTDest=0\r\nvICMSSTDest=5\r\n[ICMSCons001]\r\nvBCICMSSTCons=\r\n"
       "vICMSSTCons=7\r\n",
       [](const TNFe& n) {
         const TComb& c = n.Det[0].Prod.comb;
         EXPECT_EQ(c.cProdANP, 210203001);
         // Origins are numbered with two digits, so [origComb001002] is not seen as the second
         // one.
         ASSERT_EQ(c.origComb.Count(), 1u);
         EXPECT_EQ(c.origComb[0].cUFOrig, 35);
         // A base written as 0 is enough for the group to be read; the consumer state's group has
         // an empty base and stays blank.
         EXPECT_EQ(c.ICMSInter.vICMSSTDest.plain(0), "5");
         EXPECT_TRUE(c.ICMSCons == TICMSCons{});
       }},
      {"combustivel FIM nao e lido", "[Combustivel001]\r\ncProdANP=FIM\r\n[CIDE001]\r\nvCIDE=3\r\n",
       [](const TNFe& n) { EXPECT_EQ(n.Det[0].Prod.comb, TComb{}); }},
      {"avulsa sem CNPJ nao e lida", "[Avulsa]\r\nxOrgao=SEFAZ\r\n",
       [](const TNFe& n) { EXPECT_EQ(n.Avulsa, TAvulsa{}); }},
      {"avulsa com valor de milhar e virgula", "[Avulsa]\r\nCNPJ=99888777000166\r\nvDAR=1.234,5\r\ndPag=2025-03-10\r\n",
       [](const TNFe& n) {
         EXPECT_EQ(n.Avulsa.vDAR.plain(2), "1234.50");
         EXPECT_EQ(n.Avulsa.dPag, Momento(2025, 3, 10));
         EXPECT_TRUE(n.Avulsa.dEmi.isNull());
       }},
      {"retirada sem documento fica como estava; entrega pelo CPF com o pais padrao",
       "[Retirada]\r\nxNome=OUTRO\r\nxLgr=RUA X\r\n[Entrega]\r\nCPF=11144477735\r\nxLgr=RUA Y\r\nCEP=1310100\r\n",
       [](const TNFe& n) {
         EXPECT_EQ(n.Retirada.xNome, "JA ESTAVA");
         // The street in the text was not taken either: without a document the whole section is
         // ignored, not just the name.
         EXPECT_EQ(n.Retirada.xLgr, "");
         EXPECT_EQ(n.Entrega.CNPJCPF, "11144477735");
         EXPECT_EQ(n.Entrega.CEP, 1310100);
         EXPECT_EQ(n.Entrega.cPais, 1058);
         EXPECT_EQ(n.Entrega.xPais, "BRASIL");
       }},
      {"autorizados de tres e de dois digitos, so os digitos, ate a primeira falta",
       "[autXML001]\r\nCPF=111.444.777-35\r\n[autXML02]\r\nCNPJCPF=99.888.777/0001-66\r\n[autXML004]\r\nCNPJ=11222333000181\r\n",
       [](const TNFe& n) {
         // Three-digit and two-digit section numbers are both recognised, and punctuation is
         // removed from the documents. There is no third entry, so the fourth is not read.
         ASSERT_EQ(n.autXML.Count(), 2u);
         EXPECT_EQ(n.autXML[0].CNPJCPF, "11144477735");
         EXPECT_EQ(n.autXML[1].CNPJCPF, "99888777000166");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.conferir(ler(c.secoes));
  }
  // A code outside its table and a number that is not one are refused by their key.
  for (const auto& [secoes, erro] : std::vector<std::pair<std::string, std::string>>{
           {"[Veiculo001]\r\nChassi=9BWZZZ377VT004251\r\ntpOP=7\r\n", "chave tpOP da seção Veiculo001"},
           {"[Veiculo001]\r\nChassi=9BWZZZ377VT004251\r\nanoMod=dois mil\r\n", "chave anoMod da seção Veiculo001"},
           {"[Arma001001]\r\nnSerie=A1\r\ntpArma=3\r\n", "chave tpArma da seção Arma001001"},
           {"[Combustivel001]\r\ncProdANP=210203001\r\n[origComb00101]\r\ncUFOrig=SP\r\n",
            "chave cUFOrig da seção origComb00101"},
           {"[Avulsa]\r\nCNPJ=99888777000166\r\ndEmi=ontem\r\n", "chave dEmi da seção Avulsa"}})
    EXPECT_NE(Falhou([&] { ler(secoes); }).find(erro), std::string::npos) << secoes;
}

// Reads batches of events from INI text or from a file. The rows cover the end of the list, the
// forced correction letter, and the keys proper to two event types; then come the refusals.
TEST(Ini, LoteDeEventos) {
  const std::string chave = "35250311222333000181550010000010011123456785";
  struct Caso {
    const char* nome;
    std::string ini;
    bool cartaCorrecao;
    std::function<void(const TEventoNFe&)> conferir;
  } casos[] = {
      {"lista para na primeira secao sem chave",
       "[EVENTO]\r\nidLote=77\r\n[EVENTO001]\r\nchNFe=" + chave +
           "\r\ntpEvento=110110\r\ndhEvento=2025-03-11T09:00:00\r\nxCorrecao=ENDERECO\\nCORRIGIDO\r\n"
           "[EVENTO003]\r\nchNFe=" + chave + "\r\n",
       false,
       [&](const TEventoNFe& l) {
         // Section 002 is missing, so 003 is not read although it has a key.
         ASSERT_EQ(l.Evento.size(), 1u);
         EXPECT_EQ(l.idLote, 77);
         const TInfEvento& e = l.Evento[0].InfEvento;
         EXPECT_EQ(e.chNFe, chave);
         EXPECT_EQ(e.tpEvento, teCCe);
         // The sequence was not given; a first event is 1.
         EXPECT_EQ(e.nSeqEvento, 1);
         EXPECT_EQ(e.dhEvento, Momento(2025, 3, 11, 9, 0, 0));
         EXPECT_EQ(e.detEvento.xCorrecao, "ENDERECO\nCORRIGIDO");
         EXPECT_EQ(e.detEvento.xCondUso(), kCondicaoUsoCCe);
       }},
      {"carta de correcao qualquer que seja o tipo",
       "[CCE]\r\nidLote=5\r\n[EVENTO001]\r\nchNFe=" + chave + "\r\ntpEvento=110111\r\nnSeqEvento=2\r\n", true,
       [](const TEventoNFe& l) {
         ASSERT_EQ(l.Evento.size(), 1u);
         EXPECT_EQ(l.idLote, 5);
         // The text says 110111, a cancellation, but the caller asked for correction letters, and
         // that overrides the type. The batch number comes from [CCE] in place of [EVENTO].
         EXPECT_EQ(l.Evento[0].InfEvento.tpEvento, teCCe);
         EXPECT_EQ(l.Evento[0].InfEvento.nSeqEvento, 2);
       }},
      {"EPEC com o destinatario da secao DEST",
       "[EVENTO001]\r\nchNFe=" + chave +
           "\r\ntpEvento=110140\r\ncOrgaoAutor=35\r\ndhEmi=11/03/2025 08:55:00\r\nIE=110042490114\r\n"
           "vNF=1.234,50\r\nvICMS=222.2\r\n[DEST]\r\nDestUF=RJ\r\nDestCNPJCPF=11144477735\r\n",
       false,
       [](const TEventoNFe& l) {
         ASSERT_EQ(l.Evento.size(), 1u);
         const TDetEvento& d = l.Evento[0].InfEvento.detEvento;
         EXPECT_EQ(d.cOrgaoAutor, 35);
         EXPECT_EQ(d.tpAutor, taEmpresaEmitente);
         // Given as 11/03/2025: the reader takes day/month/year as well as the ISO form used in
         // the first row.
         EXPECT_EQ(d.dhEmi, Momento(2025, 3, 11, 8, 55, 0));
         EXPECT_EQ(d.tpNF, tnSaida);
         EXPECT_EQ(d.dest.UF, "RJ");
         EXPECT_EQ(d.dest.CNPJCPF, "11144477735");
         EXPECT_EQ(d.vNF.plain(2), "1234.50");
         EXPECT_EQ(d.vICMS.plain(2), "222.20");
       }},
      {"ator interessado com duas partes",
       "[EVENTO001]\r\nchNFe=" + chave +
           "\r\ntpEvento=110150\r\ntpAutorizacao=1\r\n[autXML01]\r\nCNPJCPF=99.888.777/0001-66\r\n"
           "[autXML02]\r\nCNPJCPF=111.444.777-35\r\n[autXML03]\r\nCNPJCPF=\r\n",
       false,
       [](const TEventoNFe& l) {
         ASSERT_EQ(l.Evento.size(), 1u);
         const TDetEvento& d = l.Evento[0].InfEvento.detEvento;
         EXPECT_EQ(d.tpAutorizacao, taPermite);
         // The documents are reduced to digits, and the empty third entry ends the list.
         EXPECT_EQ(d.autXML, (std::vector<std::string>{"99888777000166", "11144477735"}));
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TEventoNFe l;
    l.New();  // replaced by the text's events
    ASSERT_TRUE(LerEventoIni(c.ini, l, c.cartaCorrecao));
    c.conferir(l);
  }
  // Unknown codes and unreadable values are refused by their key; a text that is
  // neither INI nor a file name, and a missing file, are said as such.
  TEventoNFe l;
  // The same list is passed to every refused text and again to the file below, whose single event
  // must then be all it holds.
  for (const auto& [ini, erro] : std::vector<std::pair<std::string, std::string>>{
           {"[EVENTO001]\r\nchNFe=" + chave + "\r\ntpEvento=999999\r\n", "chave tpEvento da seção EVENTO001"},
           {"[EVENTO001]\r\nchNFe=" + chave + "\r\nnSeqEvento=dois\r\n", "chave nSeqEvento da seção EVENTO001"},
           {"[EVENTO001]\r\nchNFe=" + chave + "\r\ndhEvento=ontem\r\n", "chave dhEvento da seção EVENTO001"},
           {"<evento/>", "String INI informada não é válida."},
           {"/nao/existe/eventos.ini", "Arquivo: /nao/existe/eventos.ini não encontrado."}})
    EXPECT_NE(Falhou([&] { LerEventoIni(ini, l); }).find(erro), std::string::npos) << ini;
  testing_support::TempDir dir;
  const auto arquivo = dir.path() / "eventos.ini";
  testing_support::writeFile(arquivo, "[EVENTO001]\r\nchNFe=" + chave + "\r\ntpEvento=110111\r\nxJust=DESISTENCIA\r\n");
  // The same argument may be a path: an existing file is read in place of the text.
  ASSERT_TRUE(LerEventoIni(arquivo.string(), l));
  ASSERT_EQ(l.Evento.size(), 1u);
  EXPECT_EQ(l.Evento[0].InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(l.Evento[0].InfEvento.detEvento.xJust, "DESISTENCIA");
}

}  // namespace
