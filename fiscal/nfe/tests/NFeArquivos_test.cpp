// The other forms a note is kept or handed in: a stream, the TXT layout, the note kept
// with its events (NFeDFe), and the e-mail through the shop's SMTP account.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <functional>
#include <sstream>

#include "fiscal/dfe/MailSMTP.h"
#include "fiscal/nfe/tests/ImpressaoGravada.h"
#include "fiscal/nfe/tests/AmbienteNFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/ValidadorSchema.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::AmbienteNFe;

// Ends in a slash because the tests append the schema file name directly.
const std::string kSchemas = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/";

using fiscal_teste::ImpressaoGravada;

// The decoded contents of the attachment `nome` of a message as the SMTP server got it.
std::string Anexo(const std::string& mensagem, const std::string& nome) {
  // Finds the part by its file name, skips to the blank line that ends the part's headers and
  // collects the Base64 up to the next boundary. A missing attachment gives an empty string, so
  // comparing it with expected contents fails as it should.
  const auto cabecalho = mensagem.find("filename=\"" + nome + "\"");
  if (cabecalho == std::string::npos) return "";
  std::string b64;
  // The + 4 steps over the two line ends. Stopping at '-' works because the boundary line starts
  // with it and the Base64 alphabet does not contain it.
  for (std::size_t p = mensagem.find("\r\n\r\n", cabecalho) + 4; p < mensagem.size() && mensagem[p] != '-'; ++p)
    if (mensagem[p] != '\r' && mensagem[p] != '\n') b64 += mensagem[p];
  return Base64Decode(b64);
}

// Returns the message of the exception thrown, or an empty string when nothing was thrown, so a
// single text comparison checks both that the call failed and why.
std::string Falhou(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(Arquivos, StreamENFeDFeTrazemANotaAssinadaComSeuProtocolo) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1601);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  const std::string proc = n.XMLOriginal();

  std::stringstream s;
  s << "texto anterior";
  // Empties the stream again, so the comparison below sees just what GravarStream wrote.
  s.str("");
  ASSERT_TRUE(n.GravarStream(s));
  EXPECT_EQ(s.str(), proc);
  TRUDaNFe outro;
  // The second component works in its own folder, apart from the files the first one saved.
  fiscal_teste::AmbienteNFe::Configurar(outro, a.inst.dir.path() / "outro");
  std::istringstream entrada(s.str());
  ASSERT_EQ(outro.NotasFiscais.LoadFromStream(entrada), 1);
  EXPECT_TRUE(outro.NotasFiscais[0].Confirmada());

  // The note kept with its events comes back as the nfeProc it holds, signature intact.
  const auto i = proc.find('>', proc.find("<nfeProc")) + 1, f = proc.rfind("</nfeProc>");
  // Takes what lies between the nfeProc tags and puts it inside procNFe. The signed bytes are
  // copied unaltered, so the signature can still match after loading.
  const std::string dfe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">" +
                          proc.substr(i, f - i) +
                          "</procNFe><procEventoNFe versao=\"4.00\"><evento versao=\"1.00\"/></procEventoNFe></NFeDFe>";
  const auto arquivo = a.inst.dir / "nota-NFeDFe.xml";
  testing_support::writeFile(arquivo, dfe);
  // Without this the note loaded earlier would still be at index 0.
  outro.NotasFiscais.Clear();
  ASSERT_EQ(outro.NotasFiscais.LoadFromFile(arquivo.string()), 1);
  NotaFiscal& lida = outro.NotasFiscais[0];
  EXPECT_TRUE(lida.Confirmada());
  EXPECT_EQ(lida.NFe().procNFe.nProt, n.NFe().procNFe.nProt);
  std::string erros;
  // Passing the procNFe schema shows that the text was rebuilt as an nfeProc and is not the NFeDFe
  // wrapper from the file.
  EXPECT_TRUE(ValidarXMLComSchema(lida.XMLOriginal(), kSchemas + "procNFe_v4.00.xsd", erros)) << erros;
  EXPECT_TRUE(lida.VerificarAssinatura()) << lida.ErroValidacao();
}

// The signature is checked on the note the reader reads: a forged infNFe (another Id)
// before or after the signed one, or a reference to another element, is refused.
TEST(Arquivos, AssinaturaSoValeParaOUnicoInfNFeQueElaRefere) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1801);
  n.Assinar();
  const std::string assinado = n.XMLAssinado();
  // 9 is the length of the closing tag, so fim points just past it and the slice holds the whole
  // element.
  const auto ini = assinado.find("<infNFe"), fim = assinado.find("</infNFe>") + 9;
  ASSERT_NE(ini, std::string::npos);
  std::string forjado = assinado.substr(ini, fim - ini);
  const std::string id = n.NumID();
  // Positions 30 to 33 of the key are the last four digits of the note number, so 1801 becomes
  // 9999. The length does not change, and everything else in the forged element equals the signed
  // one.
  forjado.replace(forjado.find(id), id.size(), std::string(id).replace(30, 4, "9999"));
  const struct {
    const char* nome;
    std::string xml;
    bool valida;
  } casos[] = {
      {"como assinada", assinado, true},
      {"infNFe forjado antes", assinado.substr(0, ini) + forjado + assinado.substr(ini), false},
      {"infNFe forjado depois", assinado.substr(0, fim) + forjado + assinado.substr(fim), false},
      {"referência a outro Id",
       [&] {
         std::string x = assinado;
         // The search text is 9 characters long, so u + 9 is where the key starts; the reference
         // then points to an Id that is not in the document.
         const auto u = x.find("URI=\"#NFe");
         x.replace(u + 9, id.size(), std::string(id).replace(30, 4, "9999"));
         return x;
       }(),
       false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    TRUDaNFe outro;
    fiscal_teste::AmbienteNFe::Configurar(outro, a.inst.dir.path() / "outro");
    NotaFiscal& lida = outro.NotasFiscais.Add();
    // The XML is set directly on an empty note, so the check runs on exactly this text.
    lida.setXMLOriginal(k.xml);
    EXPECT_EQ(lida.VerificarAssinatura(), k.valida) << lida.ErroValidacao();
  }
}

TEST(Arquivos, TXTDaNotaEDaColecao) {
  AmbienteNFe a;
  a.NovaNota(1701);
  a.NovaNota(1702);
  const std::string txt = a.nfe.NotasFiscais[0].GerarTXT();
  // The first record names the layout version and the note, with the key behind the "NFe" prefix,
  // and ends in CR LF.
  EXPECT_EQ(txt.rfind("A|4.00|NFe" + a.nfe.NotasFiscais[0].NumID() + "\r\n", 0), 0u) << txt.substr(0, 80);
  EXPECT_NE(txt.find("|1701|"), std::string::npos);
  ASSERT_TRUE(a.nfe.NotasFiscais[0].GravarTXT());
  // The TXT is saved beside the XML under the same name, with just the extension changed.
  const auto nome = std::filesystem::path(a.nfe.NotasFiscais[0].CalcularNomeArquivoCompleto()).replace_extension(".txt");
  EXPECT_EQ(testing_support::readFile(nome), txt);
  // Saving the TXT must leave the note's own file name on the XML; 8 is the length of that ending.
  EXPECT_EQ(a.nfe.NotasFiscais[0].NomeArq.substr(a.nfe.NotasFiscais[0].NomeArq.size() - 8), "-nfe.xml");

  // Called without a name, the collection writes NFe.TXT in the documents folder.
  ASSERT_TRUE(a.nfe.NotasFiscais.GravarTXT());
  const std::string todas = testing_support::readFile(a.docs / "NFe.TXT");
  // One header for the whole file, giving the number of notes that follow.
  EXPECT_EQ(todas.rfind("NOTA FISCAL|2\r\n", 0), 0u) << todas.substr(0, 80);
  EXPECT_NE(todas.find("|1701|"), std::string::npos);
  EXPECT_NE(todas.find("|1702|"), std::string::npos);
  EXPECT_EQ(todas.find("\r\n\r\n"), std::string::npos);  // no empty lines
  EXPECT_EQ(todas.find("<?xml"), std::string::npos);
  a.nfe.NotasFiscais.Clear();
  // An empty collection returns false and must not leave a file holding a bare header.
  EXPECT_FALSE(a.nfe.NotasFiscais.GravarTXT((a.inst.dir / "vazio.txt").string()));
  EXPECT_FALSE(std::filesystem::exists(a.inst.dir / "vazio.txt"));
}

TEST(Arquivos, EmailDaNotaPeloSmtpComXmlEDANFE) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1801);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  testing_support::SmtpTestServer smtp("loja@sol.com.br", "s3nha");
  // Points to the port the test server listens on, without encryption and with the login that
  // server expects.
  TMailSMTP correio{net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "loja@sol.com.br", "s3nha"},
                    "loja@sol.com.br", "AUTO PECAS SOL"};
  ImpressaoGravada danfe;
  danfe.pasta = a.inst.dir.path();
  std::vector<TStatusRUDaNFe> estados;
  a.nfe.OnStatusChange = [&](TStatusRUDaNFe s) { estados.push_back(s); };

  // Without a mail link nothing is sent.
  EXPECT_THROW(n.EnviarEmail("cliente@exemplo.com.br", "Sua nota"), std::exception);
  a.nfe.setMAIL(&correio);
  a.nfe.setDANFE(&danfe);
  n.EnviarEmail("cliente@exemplo.com.br", "Nota fiscal 1801", {"Segue a <b>nota</b> da sua compra."}, true,
                {"contador@exemplo.com.br"});
  // Both links are cleared by hand. The print was built without a component, so it does not unlink
  // itself, and it and the mailer are destroyed before the component that points to them.
  a.nfe.setDANFE(nullptr);
  a.nfe.setMAIL(nullptr);
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  // The copy address becomes a second recipient of the same message, after the main one.
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<cliente@exemplo.com.br>", "<contador@exemplo.com.br>"}));
  const std::string& d = mails[0].data;
  EXPECT_NE(d.find("Subject: Nota fiscal 1801\r\n"), std::string::npos);
  EXPECT_NE(d.find(n.NumID() + "-nfe.xml"), std::string::npos);
  EXPECT_NE(d.find("danfe-1801.pdf"), std::string::npos);
  // The text without tags beside the HTML.
  EXPECT_NE(d.find(Base64Encode("Segue a nota da sua compra.")), std::string::npos) << d.substr(0, 1500);
  EXPECT_NE(d.find(Base64Encode("Segue a <b>nota</b> da sua compra.")), std::string::npos);
  // The XML attachment is the note as saved.
  EXPECT_EQ(Anexo(d, n.NumID() + "-nfe.xml"), n.XMLOriginal());
  EXPECT_EQ(danfe.chamadas, (std::vector<std::string>{"DANFEPDF 1801"}));
  // Just the last two changes are compared, since the refused attempt above may have been recorded
  // as well. The size test keeps end() - 2 from reaching before the start of the list.
  EXPECT_EQ(estados.size() >= 2 ? std::vector<TStatusRUDaNFe>(estados.end() - 2, estados.end())
                                : std::vector<TStatusRUDaNFe>{},
            (std::vector<TStatusRUDaNFe>{stNFeEmail, stIdle}));
  EXPECT_EQ(a.nfe.Status(), stIdle);

  // The server's refusal is a failure, and the status is back to idle.
  a.nfe.setMAIL(&correio);
  // From here on the server answers the DATA command with a temporary error, so the failure comes
  // during sending and not from the login.
  smtp.recusa("DATA", "451 4.3.0 tente mais tarde");
  EXPECT_THROW(n.EnviarEmail("cliente@exemplo.com.br", "Nota fiscal 1801", {}, false), std::exception);
  EXPECT_EQ(a.nfe.Status(), stIdle);
  a.nfe.setMAIL(nullptr);
}

// Every print form goes to the linked print component: the note's with its own model,
// the collection's and the component's with none (the print takes them all).
TEST(Arquivos, ImpressoesPeloComponenteLigado) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1901);
  // n is still used after this second note is added, so the collection must not move its notes
  // when it grows.
  a.NovaNota(1902);
  ImpressaoGravada imp;
  imp.pasta = a.inst.dir.path();
  // Each row keeps its own spelling of the refusal: the note says DANFe, the collection and the
  // component say DANFE, and the comparison is case-sensitive.
  struct Caso {
    const char* chamada;
    std::function<void()> fazer;
    const char* semComponente;  // the refusal when no print component is linked
  } casos[] = {
      {"DANFE 1901", [&] { n.Imprimir(); }, "Componente DANFe não associado."},
      {"DANFEPDF 1901", [&] { n.ImprimirPDF(); }, "Componente DANFe não associado."},
      {"DANFE *", [&] { a.nfe.NotasFiscais.Imprimir(); }, "Componente DANFE não associado."},
      {"DANFECancelado *", [&] { a.nfe.NotasFiscais.ImprimirCancelado(); }, "Componente DANFE não associado."},
      {"DANFEResumido *", [&] { a.nfe.NotasFiscais.ImprimirResumido(); }, "Componente DANFE não associado."},
      {"DANFEPDF *", [&] { a.nfe.NotasFiscais.ImprimirPDF(); }, "Componente DANFE não associado."},
      {"DANFEResumidoPDF *", [&] { a.nfe.NotasFiscais.ImprimirResumidoPDF(); }, "Componente DANFE não associado."},
      {"EVENTO", [&] { a.nfe.ImprimirEvento(); }, "Componente DANFE não associado."},
      {"EVENTOPDF *", [&] { a.nfe.ImprimirEventoPDF(); }, "Componente DANFE não associado."},
      {"INUTILIZACAO", [&] { a.nfe.ImprimirInutilizacao(); }, "Componente DANFE não associado."},
      {"INUTILIZACAOPDF *", [&] { a.nfe.ImprimirInutilizacaoPDF(); }, "Componente DANFE não associado."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.chamada);
    // The previous row left the print linked, so it is removed before the refusal is checked.
    a.nfe.setDANFE(nullptr);
    // If the call did not throw, Falhou returns an empty string, the search finds nothing and the
    // check fails.
    EXPECT_NE(Falhou(c.fazer).find(c.semComponente), std::string::npos) << Falhou(c.fazer);
    a.nfe.setDANFE(&imp);
    // Starting from an empty list proves that the call made one print request and no other.
    imp.chamadas.clear();
    c.fazer();
    EXPECT_EQ(imp.chamadas, (std::vector<std::string>{c.chamada}));
  }
  a.nfe.setDANFE(nullptr);
}

// A PDF asked into a stream is all the stream holds afterwards, in memory or in a file.
TEST(Arquivos, PDFNoStreamSubstituiOQueEleTinha) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1911);
  ImpressaoGravada imp;
  a.nfe.setDANFE(&imp);
  QBuffer memoria;
  memoria.open(QIODevice::ReadWrite);
  // Longer than the PDF to come, and the write leaves the position at the end. Appending or
  // overwriting without shortening would both leave old text behind.
  memoria.write("um PDF anterior bem mais comprido que o novo");
  EXPECT_TRUE(n.ImprimirPDF(memoria));
  EXPECT_EQ(memoria.data().toStdString(), "%PDF-1.4 DANFEPDF 1911");

  const auto caminho = a.inst.dir / "saida.pdf";
  testing_support::writeFile(caminho, "conteudo antigo do arquivo, mais longo que o PDF novo");
  QFile arquivo(QString::fromStdString(caminho.string()));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
  // Puts the file in the same state as the buffer above, positioned after old contents longer than
  // the new ones.
  arquivo.seek(arquivo.size());
  a.nfe.NotasFiscais.ImprimirResumidoPDF(arquivo);
  // Closed before reading, so that what Qt still holds in its buffer reaches the disk.
  arquivo.close();
  EXPECT_EQ(testing_support::readFile(caminho), "%PDF-1.4 DANFEResumidoPDF *");

  // Assigning to the underlying bytes does not move the device's position, so the print cannot
  // count on it matching the contents.
  memoria.buffer() = "antes";
  a.nfe.NotasFiscais.ImprimirPDF(memoria);
  EXPECT_EQ(memoria.data().toStdString(), "%PDF-1.4 DANFEPDF *");
  EXPECT_EQ(imp.chamadas, (std::vector<std::string>{"DANFEPDF stream 1911", "DANFEResumidoPDF stream *",
                                                    "DANFEPDF stream *"}));
  a.nfe.setDANFE(nullptr);
}

// The event goes to the customer as the authority registered it (procEventoNFe) with its
// PDF; a request the authority never registered, or several events at once, do not.
TEST(Arquivos, EmailDoEventoComOProcessadoEOPDF) {
  AmbienteNFe a;
  NotaFiscal& n = a.NovaNota(1921);
  ASSERT_TRUE(a.nfe.Enviar("1", false, true));
  testing_support::SmtpTestServer smtp("loja@sol.com.br", "s3nha");
  TMailSMTP correio{net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "loja@sol.com.br", "s3nha"},
                    "loja@sol.com.br", "AUTO PECAS SOL"};
  ImpressaoGravada imp;
  imp.pasta = a.inst.dir.path();
  a.nfe.setMAIL(&correio);
  // Sends with the optional arguments left null; the same call is repeated as the state of the
  // batch changes.
  const auto enviar = [&] {
    a.nfe.EnviarEmailEvento("cliente@exemplo.com.br", "Carta de correção", nullptr, nullptr, nullptr, nullptr);
  };

  // No print is linked yet either, so this message shows that the empty batch is checked first.
  EXPECT_EQ(Falhou(enviar), "ERRO: Nenhum Evento adicionado ao Lote");
  TItemEvento& cce = a.nfe.EventoNFe.New();
  cce.InfEvento.chNFe = n.NumID();
  cce.InfEvento.tpEvento = teCCe;
  cce.InfEvento.dhEvento = fiscal::teste::Momento(2025, 3, 11, 9, 0, 0);
  cce.InfEvento.detEvento.xCorrecao = "ENDERECO DE ENTREGA: RUA DAS FLORES, 100";
  // Not sent yet: there is nothing registered to mail.
  a.nfe.setDANFE(&imp);
  // The print is linked now, which leaves the missing registration as the reason for refusing.
  EXPECT_NE(Falhou(enviar).find("Evento sem registro da autoridade"), std::string::npos);
  // Sending brings back the authority's answer, whose protocol number is compared with the
  // attachment further down.
  ASSERT_TRUE(a.nfe.EnviarEvento(7)) << a.nfe.WebServices().EnvEvento.Msg;
  a.nfe.setDANFE(nullptr);
  // With the event registered, the missing print becomes the next obstacle.
  EXPECT_EQ(Falhou(enviar), "Componente DANFE não associado.");
  // None of the three refusals got as far as delivering a message.
  EXPECT_TRUE(smtp.mails().empty());

  a.nfe.setDANFE(&imp);
  std::vector<std::string> anexos{(a.inst.dir / "condicoes.txt").string()};
  testing_support::writeFile(anexos[0], "condicoes de venda");
  const std::vector<std::string> mensagem{"Segue a carta de correção."};
  a.nfe.EnviarEmailEvento("cliente@exemplo.com.br", "Carta de correção", &mensagem, nullptr, &anexos, nullptr);
  ASSERT_EQ(smtp.mails().size(), 1u);
  const std::string d = smtp.mails()[0].data;
  const TItemEvento& enviado = a.nfe.EventoNFe.Evento[0];
  // The attachment's name joins the event type, the note's key and the two-digit sequence.
  const std::string nome = "110110" + n.NumID() + "01-procEventoNFe.xml";
  const std::string proc = Anexo(d, nome);
  std::string erros;
  // The attachment must be the complete processed event: valid under its schema, holding the
  // protocol number received and still signed.
  EXPECT_TRUE(ValidarXMLComSchema(proc, kSchemas + "procEventoNFe_v1.00.xsd", erros)) << erros << proc;
  EXPECT_NE(proc.find("<nProt>" + enviado.RetInfEvento.nProt + "</nProt>"), std::string::npos) << proc;
  EXPECT_NE(proc.find("<SignatureValue>"), std::string::npos);
  // The star shows that the PDF was asked for without a particular note.
  EXPECT_EQ(Anexo(d, "evento.pdf"), "%PDF-1.4 EVENTOPDF *");
  EXPECT_EQ(Anexo(d, "condicoes.txt"), "condicoes de venda");
  EXPECT_EQ(a.nfe.Status(), stIdle);

  // The event loaded back from its saved file goes as that file.
  std::string arquivo;
  // The saved event is looked for by name through all subfolders, so the test does not depend on
  // how they are arranged.
  for (const auto& e : std::filesystem::recursive_directory_iterator(a.inst.dir / "eventos"))
    if (e.path().filename() == nome) arquivo = e.path().string();
  ASSERT_FALSE(arquivo.empty());
  // Leaves the loaded event as the single one in the batch. The reference enviado points into this
  // list and must not be used from here on.
  a.nfe.EventoNFe.Evento.clear();
  ASSERT_TRUE(a.nfe.EventoNFe.LerXML(arquivo));
  enviar();
  ASSERT_EQ(smtp.mails().size(), 2u);
  // Compared with the file byte for byte, so the event is not rebuilt from its fields.
  EXPECT_EQ(Anexo(smtp.mails()[1].data, nome), testing_support::readFile(arquivo));

  // Two events: one message each, the batch is refused whole.
  a.nfe.EventoNFe.LerXML(arquivo);
  EXPECT_NE(Falhou(enviar).find("Envie um evento por e-mail: o lote tem 2 eventos"), std::string::npos);
  EXPECT_EQ(smtp.mails().size(), 2u);
  // imp and correio are destroyed before the component, so neither may stay linked.
  a.nfe.setDANFE(nullptr);
  a.nfe.setMAIL(nullptr);
}

}  // namespace
