// A sale's service invoice as a file: the NFS-e issued at the loopback ABRASF v2
// municipality imported into its sale from its XML (and refused for another sale, twice,
// from another company, without the right), exported as the archived XML and as the
// DANFSe PDF under the chosen name, and attached as PDF and XML to the sale's e-mail.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QListWidget>

#include <regex>

#include "NFSeBase.h"
#include "access/Logado.h"
#include "company/FEnvioOrcam.h"
#include "platform/net/tests/smtp_test_server.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/EmailVenda.h"
#include "sales/fiscal/ExportacaoXML.h"
#include "sales/fiscal/ImportacaoXML.h"
#include "sales/fiscal/TelaFiscal.h"

namespace {

namespace fs = std::filesystem;
using vendas::fiscal::Resultado;

// The fixture keeps the real import but swaps its two side effects for records: a printed note
// leaves its number in impressas_ and an e-mail request raises emails_. Tests read both to tell an
// accepted import from a refused one.
class NFSeXmlVenda : public BaseNFSe {
 protected:
  void SetUp() override {
    BaseNFSe::SetUp();
    // Role 1 has full access and becomes the logged role just below, so the tests here run with
    // every right unless they switch PapelLogado themselves.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    // These are globals that outlive the fixture object, so they are reset to keep one test's
    // login from reaching the next test in the same process.
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  // A sale whose note the municipality numbered, its XML in a file and the row it was
  // recorded with; with `esquece` the note is then left out of the database, as when it
  // was issued by another installation.
  struct Emitida {
    std::string numero, linha, xml;
    fs::path arquivo;
  };
  // Issues a sale of 100.00 and hands back a snapshot of what the issue recorded. The checks are
  // EXPECT because ASSERT needs a function returning void; a failed issue is reported here with
  // the text of the last box.
  Emitida emitida(bool esquece) {
    Emitida e;
    e.numero = venda({"100.00"});
    EXPECT_EQ(emite(e.numero), Resultado::Emitida) << s_.lastText();
    // The row and the XML are read before the deletion below, because afterwards the database no
    // longer holds them and the snapshot is all a test can compare against.
    e.linha = linhaArquivo(e.numero);
    e.xml = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", e.numero, "NFS-E")->xml;
    e.arquivo = pasta_ / ("nota-" + e.numero + ".xml");
    testing_support::writeFile(e.arquivo, e.xml);
    // The note is recorded in two places, the archive and the sale's own columns, and both must go
    // for the sale to look unissued. Neither statement has a WHERE, so every sale loses its note:
    // call this before issuing others that must keep theirs.
    if (esquece) {
      c().execute("DELETE FROM tarquivofiscal");
      c().execute("UPDATE tvenda SET DocFiscal = NULL, NumFiscal = NULL");
    }
    // Drops the boxes and prints of the issue itself, so what a test finds later comes from the
    // import or export under test.
    s_.clear();
    impressas_.clear();
    return e;
  }
  // Flattens the archive row into one string so two recordings can be compared at once. CONCAT_WS
  // skips NULL arguments, so a missing protocol is turned into '-' to stay visible in the result.
  std::string linhaArquivo(const std::string& numero) {
    return campo(
        "SELECT CONCAT_WS(' ', DocFiscal, NumFiscal, Data, Total, IFNULL(Protocolo, '-')) FROM tarquivofiscal WHERE "
        "NumOrigem = :pN",
        {{"pN", numero}});
  }
  // Imports the file into the given sale of document NC by calling ImportaNFSeVenda directly,
  // without the screen entry that the rights test uses. Returns what the import returns, true when
  // the note was taken.
  bool importa(const std::string& numero, const fs::path& arquivo) {
    vendas::fiscal::PedidoImportacaoNFSe p;
    p.documento = "NC";
    p.numero = numero;
    p.arquivo = arquivo;
    p.opcoes.instalacao = pasta_;
    // Stores the number as the note object holds it, "101", and not the zero-padded "000000101" of
    // the sale's column.
    p.imprime = [this](nfse::TRUDaNFSeX& n) { impressas_.push_back(n.NotasFiscais().Items(0).NFSe.Numero); };
    p.enviaEmail = [this] { ++emails_; };
    return vendas::fiscal::ImportaNFSeVenda(c(), nfse_, p);
  }
  // Takes the text between the first pair of tags, since [^<]* stops at the next tag. Without a
  // match the result is empty, so two XMLs lacking the tag would compare equal.
  static std::string codigoVerificacao(const std::string& xml) {
    std::smatch m;
    return std::regex_search(xml, m, std::regex("<CodigoVerificacao>([^<]*)</CodigoVerificacao>")) ? m[1].str()
                                                                                                   : std::string();
  }
  int emails_ = 0;
};

TEST_F(NFSeXmlVenda, ANoteIssuedElsewhereIsRecordedInItsSaleAsTheIssueRecordsIt) {
  c().execute("UPDATE tnfse SET NumRPS = NULL");  // the RPS numbers follow the sale numbers
  const auto e = emitida(true);
  ASSERT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(e.linha.rfind("NFS-E 000000101 ", 0), 0u) << e.linha;

  // Queued ahead of the call because the question is asked while the import runs. The Yes is what
  // makes emails_ reach 1 below.
  s_.queueAnswer(ui::Answer::Yes);  // the e-mail offer
  ASSERT_TRUE(importa(e.numero, e.arquivo)) << s_.lastText();
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", e.numero), "NFS-E 000000101");
  EXPECT_EQ(linhaArquivo(e.numero), e.linha);  // same number, date, total, no protocol
  const auto a = vendas::fiscal::ArquivoFiscalVenda(c(), "NC", e.numero, "NFS-E");
  ASSERT_TRUE(a);
  EXPECT_NE(a->xml.find("<Numero>101</Numero>"), std::string::npos);
  // Only the number and the verification code are compared, not the whole text: the archived XML
  // is not required to be byte for byte the imported file.
  EXPECT_EQ(codigoVerificacao(a->xml), codigoVerificacao(e.xml));
  EXPECT_EQ(daVenda("IFNULL(Edit, '')", e.numero), "");  // the lock is released
  EXPECT_EQ(impressas_, std::vector<std::string>{"101"});
  EXPECT_TRUE(s_.shownContaining("Deseja enviar a NFS-Eletronica por e-mail?"));
  EXPECT_EQ(emails_, 1);
}

TEST_F(NFSeXmlVenda, RefusedImportsWriteNothing) {
  c().execute("UPDATE tnfse SET NumRPS = NULL");
  // The note stays archived, so the single row counted after each case is this one.
  const auto e = emitida(false);  // recorded in its own sale
  const auto outra = venda({"10.00"});
  const auto lixo = pasta_ / "lixo.xml";
  testing_support::writeFile(lixo, "isto não é um XML");
  // One refusal: prepara alters the database just before the import, and mensagem is the start of
  // the expected box, not its full text.
  struct Caso {
    const char* nome;
    std::string venda;
    fs::path arquivo;
    std::function<void()> prepara;
    std::string mensagem;
  };
  // The cases run in order on one database and their changes add up: the foreign CNPJ of the third
  // still stands in the fourth and fifth. The note is archived throughout, so the first and third
  // also pin precedence: the RPS and company refusals come before the one for a note already
  // stored.
  const Caso casos[] = {
      {"another sale's RPS", outra, e.arquivo, [] {},
       "O Numero RPS constante neste XML não é igual ao desta Venda, por isso não pode ser importado para o banco de "
       "dados do sistema, entre em contato com o suporte.\r\rNumero RPS constante neste XML: " + e.numero},
      {"already archived", e.numero, e.arquivo, [] {},
       "Este XML já está armazenado no banco de dados do sistema (venda NC " + e.numero +
           "), por isso não pode ser importado novamente."},
      {"another company's note", e.numero, e.arquivo,
       [this] { c().execute("UPDATE tempresa SET CNPJ = '11444777000161'"); },
       "O CPF e ou CNPJ constante neste XML não é igual ao desta empresa, por isso não pode ser importado para o "
       "banco de dados do sistema, entre em contato com o suporte.\r\rCPF e ou CNPJ constante neste XML: " +
           nfse_teste::Certs().cnpj},
      {"not a note", outra, lixo, [] {}, "Ação: Tentativa abrir o XML informado."},
      // The set-up's own box, as it stands: not wrapped in the box of the file.
      {"a municipality without a provider", e.numero, e.arquivo,
       [this] { c().execute("UPDATE tempresa SET CodigoMunicipio = '3550308'"); },
       "Ação: Tentativa de configurar NFS-e (X).\r\rErro: CodIBGE/Município: [3550308] não tem provedor de NFS-e "
       "disponível nesta versão.\r\rSolução: "},
  };
  // Read before the loop, since the last case overwrites it and the import at the end needs the
  // original back.
  const std::string municipio = campo("SELECT CodigoMunicipio FROM tempresa");
  const std::string antes = linhaArquivo(e.numero);
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    k.prepara();
    s_.clear();
    EXPECT_FALSE(importa(k.venda, k.arquivo));
    // rfind with position 0 matches only at the start, so 0 means the box begins with the message
    // and whatever follows it is ignored.
    EXPECT_EQ(s_.lastText().rfind(k.mensagem, 0), 0u) << s_.lastText();
    EXPECT_FALSE(s_.shownContaining("Deseja enviar"));
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "1");
    EXPECT_EQ(linhaArquivo(e.numero), antes);
    EXPECT_EQ(daVenda("IFNULL(DocFiscal, '-')", outra), "-");
    EXPECT_EQ(daVenda("IFNULL(Edit, '')", k.venda), "");
  }
  EXPECT_TRUE(impressas_.empty());
  EXPECT_EQ(emails_, 0);

  // A counter of its own lets an RPS of another number in, once the note is not archived.
  c().execute("UPDATE tempresa SET CNPJ = :pC, CodigoMunicipio = :pM",
              {{"pC", nfse_teste::Certs().cnpj}, {"pM", municipio}});
  // Without this the import would be refused as already stored. With the counter at 500, the RPS
  // in the XML, which is the first sale's number, no longer has to match the number of the sale
  // receiving it.
  c().execute("DELETE FROM tarquivofiscal");
  c().execute("UPDATE tnfse SET NumRPS = '500'");
  ASSERT_TRUE(importa(outra, e.arquivo)) << s_.lastText();
  EXPECT_EQ(daVenda("CONCAT(DocFiscal, ' ', NumFiscal)", outra), "NFS-E 000000101");
  EXPECT_EQ(campo("SELECT NumRPS FROM tnfse"), "500");  // the counter never moves back
}

TEST_F(NFSeXmlVenda, TheSaleScreensImportNeedsTheRightToIssueTheNote) {
  c().execute("UPDATE tnfse SET NumRPS = NULL");
  const auto e = emitida(true);
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'VENDEDOR', 'N')");
  // The right is a row for a button on a form, linked to the role through the new row's id. The
  // form name has to agree with the "TF_Venda" passed to the import below.
  const auto f = c().execute("INSERT INTO tfuncao (Nome, Formulario) VALUES ('Botao Emitir NFS-e', 'TF_Venda')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, :pF, 'N')",
              {{"pF", static_cast<std::int64_t>(f.lastInsertId)}});
  // Only the role changes; the logged user stays 1, so the refusal comes from the role's disabled
  // function.
  PapelLogado = 2;
  EXPECT_FALSE(vendas::fiscal::ImportaDocumentoFiscal(c(), "NFS-E", {"NC", e.numero, ""}, "TF_Venda", nullptr));
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tarquivofiscal"), "0");
  EXPECT_EQ(daVenda("IFNULL(DocFiscal, '-')", e.numero), "-");
}

// Replaces the save dialog with a callback that records the title, filter and suggested name
// offered and answers with a fixed name.
class ExportacaoNFSe : public NFSeXmlVenda {
 protected:
  bool exporta(const std::string& numero, bool pdf, std::optional<std::string> nome) {
    vendas::fiscal::PedidoExportacao p;
    p.tipo = "NFS-E";
    p.documento = "NC";
    p.numero = numero;
    p.pdf = pdf;
    p.instalacao = pasta_;
    p.escolhe = [this, nome](const std::string& titulo, const std::string& filtro, const std::string& sugestao) {
      titulo_ = titulo;
      filtro_ = filtro;
      sugestao_ = sugestao;
      // The name goes back exactly as given, without an extension, so "nota" becoming nota.xml is
      // the exporter's work. No name stands for a cancelled dialog.
      return nome ? std::optional<std::string>((dir_.path() / *nome).string()) : std::nullopt;
    };
    return vendas::fiscal::ExportaDocumentoVenda(c(), p);
  }
  std::vector<std::string> arquivos() const {
    std::vector<std::string> r;
    for (const auto& f : fs::directory_iterator(dir_.path())) r.push_back(f.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to be compared with a
    // fixed list.
    std::sort(r.begin(), r.end());
    return r;
  }
  // Separate from pasta_, the installation folder, so a listing shows just what the export left at
  // the chosen place.
  testing_support::TempDir dir_;
  std::string titulo_, filtro_, sugestao_;
};

TEST_F(ExportacaoNFSe, TheArchivedXmlAsItStandsAndTheDanfseUnderTheChosenName) {
  const auto e = emitida(false);
  const std::string codigo = codigoVerificacao(e.xml);
  // An empty code would make the later search in the PDF text pass for nothing, as find of an
  // empty string always succeeds.
  ASSERT_FALSE(codigo.empty());

  ASSERT_TRUE(exporta(e.numero, false, "nota")) << s_.lastText();
  EXPECT_EQ(titulo_, "Exportar NFS-Eletronica no formato XML");
  EXPECT_EQ(filtro_, "Arquivos *.xml|*.xml");
  EXPECT_EQ(sugestao_, "NFS-E 000000101 - " + codigo);
  EXPECT_EQ(testing_support::readFile(dir_.path() / "nota.xml"), e.xml);
  EXPECT_EQ(s_.lastText(), "Parabens arquivo XML da NFS-Eletronica foi exportado com sucesso.");

  // The print's own "…-nfse.pdf" is moved to the chosen name, which gets one ".pdf".
  ASSERT_TRUE(exporta(e.numero, true, "danfse")) << s_.lastText();
  EXPECT_EQ(titulo_, "Exportar NFS-Eletronica no formato PDF");
  EXPECT_EQ(filtro_, "Arquivos *.pdf|*.pdf");
  EXPECT_EQ(sugestao_, "NFS-E 000000101 - " + codigo);
  ASSERT_TRUE(exporta(e.numero, true, "danfse2.pdf")) << s_.lastText();
  // The full listing also proves that no "-nfse.pdf" stayed behind and that "danfse2.pdf" did not
  // get a second extension.
  EXPECT_EQ(arquivos(), (std::vector<std::string>{"danfse.pdf", "danfse2.pdf", "nota.xml"}));
  EXPECT_EQ(s_.lastText(), "Parabens arquivo PDF da NFS-Eletronica foi exportado com sucesso.");
  ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "poppler-utils (scripts/setup)";
  QProcess x;
  x.start("pdftotext", {"-layout", QString::fromStdString((dir_.path() / "danfse.pdf").string()), "-"});
  ASSERT_TRUE(x.waitForFinished(60000));
  const std::string texto = x.readAllStandardOutput().toStdString();
  // Accepts the number with or without leading zeros, 101 or 000000101, while the word boundaries
  // reject it inside a longer number such as 1101.
  EXPECT_TRUE(std::regex_search(texto, std::regex("\\b0*101\\b"))) << texto;
  EXPECT_NE(texto.find(codigo), std::string::npos) << texto;

  // A PDF that cannot take the chosen name says so and where the print stayed.
  fs::create_directory(dir_.path() / "pasta.pdf");
  s_.clear();
  EXPECT_FALSE(exporta(e.numero, true, "pasta.pdf"));
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de exportar o arquivo PDF.")) << s_.lastText();
  EXPECT_TRUE(s_.shownContaining("-nfse.pdf")) << s_.lastText();
  EXPECT_FALSE(s_.shownContaining("Parabens"));

  // A municipality without a provider: the export's box names the reason once, and the
  // screen's entry asks for no file.
  const std::string municipio = campo("SELECT CodigoMunicipio FROM tempresa");
  c().execute("UPDATE tempresa SET CodigoMunicipio = '3550308'");
  s_.clear();
  vendas::fiscal::ExportaDocumentoFiscal(c(), "NFS-E", {"NC", e.numero, ""}, false, nullptr);
  EXPECT_EQ(s_.lastText(),
            ui::errorText("exportar o documento fiscal",
                          "CodIBGE/Município: [3550308] não tem provedor de NFS-e disponível nesta versão."));
  c().execute("UPDATE tempresa SET CodigoMunicipio = :pM", {{"pM", municipio}});

  // Cancelling writes nothing; a sale without an NFS-e does nothing at all.
  EXPECT_FALSE(exporta(e.numero, false, std::nullopt));
  // The cancelled export just above filled this in. Once cleared, it stays empty only if the next
  // export never reaches the dialog.
  sugestao_.clear();
  EXPECT_FALSE(exporta(venda({"10.00"}), false, "outra"));
  EXPECT_TRUE(sugestao_.empty());
  EXPECT_FALSE(fs::exists(dir_.path() / "outra.xml"));
}

class EmailNFSe : public NFSeXmlVenda {
 protected:
  void SetUp() override {
    NFSeXmlVenda::SetUp();
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
    // The account is fetched through this when a message is sent, so conta_ must still be alive at
    // that moment.
    empresa::registraTelaEnvioEmail(
        c(), [this] { return empresa::ContaPadrao{conta_, "vorlen@autopecas.com.br"}; },
        [] { return jobs::ContextoHTML{"https://vorlen.test"}; });
    c().execute("UPDATE tcli SET Email = 'cliente@exemplo.com' WHERE Controle = :pC", {{"pC", cliente_}});
  }
  // Decodes the first part whose header starts with the given type, or returns empty if there is
  // none. The body runs from the blank line to the next "--", which can only be the boundary
  // because base64 has no hyphen; fromBase64 skips the line breaks.
  static std::string parte(const std::string& d, const std::string& tipo) {
    const auto ini = d.find("Content-Type: " + tipo);
    if (ini == std::string::npos) return {};
    const auto corpo = d.find("\r\n\r\n", ini) + 4;
    return QByteArray::fromBase64(QByteArray::fromStdString(d.substr(corpo, d.find("--", corpo) - corpo)))
        .toStdString();
  }
  // Must stay declared before conta_: members are initialised in declaration order, and conta_
  // takes its port from this server.
  testing_support::SmtpTestServer smtp_{"vorlen@autopecas.com.br", "segredo"};
  net::SmtpAccount conta_{"127.0.0.1", smtp_.port(), net::SmtpSecurity::None, "vorlen@autopecas.com.br", "segredo"};
};

TEST_F(EmailNFSe, TheSalesMessageCarriesTheNotesPdfAndXml) {
  const auto e = emitida(false);
  c().execute("UPDATE tvenda SET Pgt = 'T' WHERE Numero = :pN", {{"pN", e.numero}});
  const std::string nome = "NFS-E 000000101 - " + codigoVerificacao(e.xml);
  vendas::fiscal::PedidoEmailVenda p;
  p.documento = "NC";
  p.numero = e.numero;
  p.tela = "TF_Venda";
  p.pasta = pasta_;
  std::vector<std::string> nomes, caminhos;
  // Stands in for showing the dialog and plays the user: it reads the attachments, sends and
  // disposes of the dialog. The reference cast throws if another dialog arrives.
  p.mostra = [&](QDialog& d) {
    auto& w = dynamic_cast<TF_EnvioOrcam&>(d);
    // The two lists run in parallel, ListBox2 with the names and ListBox1 with the paths at the
    // same index. They are copied out first because the dialog is gone when the callback ends.
    for (int i = 0; i < w.ListBox2->count(); ++i) {
      nomes.push_back(w.ListBox2->item(i)->text().toStdString());
      caminhos.push_back(w.ListBox1->item(i)->text().toStdString());
    }
    // Called by hand, before the send button, because the dialog is never really shown here.
    w.FormShow();
    w.BotaoEnviarClick();
    delete &w;
  };
  ASSERT_TRUE(vendas::fiscal::EnviaEmailVenda(c(), p, nullptr)) << s_.lastText();
  // An ASSERT, since the lines below index both paths and would read past the end if an attachment
  // were missing.
  ASSERT_EQ(nomes, (std::vector<std::string>{nome + ".pdf", nome + ".xml"}));
  EXPECT_EQ(fs::path(caminhos[0]), pasta_ / "NFS-e" / "Venda" / "PDF" / (nome + ".pdf"));
  EXPECT_EQ(fs::path(caminhos[1]), pasta_ / "NFS-e" / "Venda" / "XML" / (nome + ".xml"));
  EXPECT_EQ(testing_support::readFile(caminhos[0]).rfind("%PDF", 0), 0u);
  EXPECT_EQ(testing_support::readFile(caminhos[1]), e.xml);
  // Written under their final names: nothing else is left in the folders.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_ / "NFS-e" / "Venda" / "PDF"), fs::directory_iterator()), 1);

  ASSERT_EQ(smtp_.mails().size(), 1u) << s_.lastText();
  const auto m = smtp_.mails()[0];
  // Compares the attachment as the server received it, decoded, with the file on disk, so the
  // transfer is checked and not just the list in the dialog.
  EXPECT_EQ(parte(m.data, "application/pdf; name=\"" + nome + ".pdf\""), testing_support::readFile(caminhos[0]));
  EXPECT_EQ(parte(m.data, "application/xml; name=\"" + nome + ".xml\""), e.xml);
}

}  // namespace
