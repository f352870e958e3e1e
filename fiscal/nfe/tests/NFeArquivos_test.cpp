// The other forms a note is kept or handed in: a stream, the TXT layout, the note kept
// with its events (NFeDFe), and the e-mail through the shop's SMTP account.
#include <gtest/gtest.h>

#include <sstream>

#include "fiscal/dfe/MailSMTP.h"
#include "fiscal/nfe/ImpressaoNFe.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/net/tests/smtp_test_server.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;

const std::string kSchemas = std::string(FISCAL_SCHEMAS_DIR) + "/nfe/PL_009_V4/";

// A print component that writes a small PDF file for each DANFE asked.
struct DANFEEmArquivo : TRUDaNFeImpressao {
  std::filesystem::path pasta;
  std::vector<int> pdfs;
  void ImprimirDANFE(const TNFe*) override {}
  void ImprimirEVENTO() override {}
  void ImprimirINUTILIZACAO() override {}
  std::string GerarPDFDANFE(const TNFe* n) override {
    pdfs.push_back(n ? n->Ide.nNF : -1);
    const auto arquivo = pasta / ("danfe-" + std::to_string(n->Ide.nNF) + ".pdf");
    testing_support::writeFile(arquivo, "%PDF-1.4 DANFE " + std::to_string(n->Ide.nNF));
    return arquivo.string();
  }
};

TEST(Arquivos, StreamENFeDFeTrazemANotaAssinadaComSeuProtocolo) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1601);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  const std::string proc = n.XMLOriginal();

  std::stringstream s;
  s << "texto anterior";
  s.str("");
  ASSERT_TRUE(n.GravarStream(s));
  EXPECT_EQ(s.str(), proc);
  TRUDaNFe outro;
  fiscal_teste::AmbienteNFe::Configurar(outro, a.inst.dir.path() / "outro");
  std::istringstream entrada(s.str());
  ASSERT_EQ(outro.NotasFiscais.LoadFromStream(entrada), 1);
  EXPECT_TRUE(outro.NotasFiscais[0].Confirmada());

  // The note kept with its events comes back as the nfeProc it holds, signature intact.
  const auto i = proc.find('>', proc.find("<nfeProc")) + 1, f = proc.rfind("</nfeProc>");
  const std::string dfe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">" +
                          proc.substr(i, f - i) +
                          "</procNFe><procEventoNFe versao=\"4.00\"><evento versao=\"1.00\"/></procEventoNFe></NFeDFe>";
  const auto arquivo = a.inst.dir / "nota-NFeDFe.xml";
  testing_support::writeFile(arquivo, dfe);
  outro.NotasFiscais.Clear();
  ASSERT_EQ(outro.NotasFiscais.LoadFromFile(arquivo.string()), 1);
  NotaFiscal& lida = outro.NotasFiscais[0];
  EXPECT_TRUE(lida.Confirmada());
  EXPECT_EQ(lida.NFe().procNFe.nProt, n.NFe().procNFe.nProt);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(lida.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", erros)) << erros;
  EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao();
}

TEST(Arquivos, TXTDaNotaEDaColecao) {
  AmbienteNFe a;
  a.NovaNota(1701);
  a.NovaNota(1702);
  const std::string txt = a.nfe.NotasFiscais[0].GerarTXT();
  EXPECT_EQ(txt.rfind("A|4.00|NFe" + a.nfe.NotasFiscais[0].NumID() + "\r\n", 0), 0u) << txt.substr(0, 80);
  EXPECT_NE(txt.find("|1701|"), std::string::npos);
  ASSERT_TRUE(a.nfe.NotasFiscais[0].GravarTXT());
  const auto nome = std::filesystem::path(a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto()).replace_extension(".txt");
  EXPECT_EQ(testing_support::readFile(nome), txt);
  EXPECT_EQ(a.nfe.NotasFiscais[0].NomeArq.substr(a.nfe.NotasFiscais[0].NomeArq.size() - 8), "-nfe.xml");

  ASSERT_TRUE(a.nfe.NotasFiscais.GravarTXT());
  const std::string todas = testing_support::readFile(a.docs / "NFe.TXT");
  EXPECT_EQ(todas.rfind("NOTA FISCAL|2\r\n", 0), 0u) << todas.substr(0, 80);
  EXPECT_NE(todas.find("|1701|"), std::string::npos);
  EXPECT_NE(todas.find("|1702|"), std::string::npos);
  EXPECT_EQ(todas.find("\r\n\r\n"), std::string::npos);  // no empty lines
  EXPECT_EQ(todas.find("<?xml"), std::string::npos);
  a.nfe.NotasFiscais.Clear();
  EXPECT_FALSE(a.nfe.NotasFiscais.GravarTXT((a.inst.dir / "vazio.txt").string()));
  EXPECT_FALSE(std::filesystem::exists(a.inst.dir / "vazio.txt"));
}

TEST(Arquivos, EmailDaNotaPeloSmtpComXmlEDANFE) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1801);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  testing_support::SmtpTestServer smtp("loja@sol.com.br", "s3nha");
  TMailSMTP correio{net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "loja@sol.com.br", "s3nha"},
                    "loja@sol.com.br", "AUTO PECAS SOL"};
  DANFEEmArquivo danfe;
  danfe.pasta = a.inst.dir.path();
  std::vector<TStatusRUDaNFe> estados;
  a.nfe.OnStatusChange = [&](TStatusRUDaNFe s) { estados.push_back(s); };

  // Without a mail link nothing is sent.
  EXPECT_THROW(n.EnviarEmail("cliente@exemplo.com.br", "Sua nota"), std::exception);
  a.nfe.setMAIL(&correio);
  a.nfe.setDANFE(&danfe);
  n.EnviarEmail("cliente@exemplo.com.br", "Nota fiscal 1801", {"Segue a <b>nota</b> da sua compra."}, true,
                {"contador@exemplo.com.br"});
  a.nfe.setDANFE(nullptr);
  a.nfe.setMAIL(nullptr);
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<cliente@exemplo.com.br>", "<contador@exemplo.com.br>"}));
  const std::string& d = mails[0].data;
  EXPECT_NE(d.find("Subject: Nota fiscal 1801\r\n"), std::string::npos);
  EXPECT_NE(d.find(n.NumID() + "-nfe.xml"), std::string::npos);
  EXPECT_NE(d.find("danfe-1801.pdf"), std::string::npos);
  // The text without tags beside the HTML.
  EXPECT_NE(d.find(Base64Encode("Segue a nota da sua compra.")), std::string::npos) << d.substr(0, 1500);
  EXPECT_NE(d.find(Base64Encode("Segue a <b>nota</b> da sua compra.")), std::string::npos);
  // The XML attachment is the note as saved.
  std::string b64;
  const auto ini = d.find("\r\n\r\n", d.find(n.NumID() + "-nfe.xml")) + 4;
  for (std::size_t p = ini; p < d.size() && d[p] != '-'; ++p)
    if (d[p] != '\r' && d[p] != '\n') b64 += d[p];
  EXPECT_EQ(Base64Decode(b64), n.XMLOriginal());
  EXPECT_EQ(danfe.pdfs, (std::vector<int>{1801}));
  EXPECT_EQ(estados.size() >= 2 ? std::vector<TStatusRUDaNFe>(estados.end() - 2, estados.end())
                                : std::vector<TStatusRUDaNFe>{},
            (std::vector<TStatusRUDaNFe>{stNFeEmail, stIdle}));
  EXPECT_EQ(a.nfe.Status(), stIdle);

  // The server's refusal is a failure, and the status is back to idle.
  a.nfe.setMAIL(&correio);
  smtp.recusa("DATA", "451 4.3.0 tente mais tarde");
  EXPECT_THROW(n.EnviarEmail("cliente@exemplo.com.br", "Nota fiscal 1801", {}, false), std::exception);
  EXPECT_EQ(a.nfe.Status(), stIdle);
  a.nfe.setMAIL(nullptr);
}

}  // namespace
