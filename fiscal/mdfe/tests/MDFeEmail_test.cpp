// A manifest and an event mailed through the project's SMTP client to the loopback SMTP
// server, with the XML and the DAMDFE PDF attached.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fiscal/impressao/RUDaMDFeDAMDFe.h"
#include "fiscal/dfe/MailSMTP.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "platform/net/tests/smtp_test_server.h"

#undef emit  // the manifest's issuer group is named emit

namespace fiscal::mdfe {
namespace {

struct Correio {
  QTemporaryDir dir;
  testing_support::SmtpTestServer smtp{"fiscal", "segredo"};
  TMailSMTP mail{net::SmtpAccount{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "fiscal", "segredo"},
                 "fiscal@vorlen.com.br", "Vorlen"};
  TRUDaMDFe componente;
  TRUDaMDFeDAMDFeRL damdfe;
  std::vector<TStatusRUDaMDFe> estados;
  // Wires the component to the loopback server and builds one manifest with its XML, so a test can
  // mail it at once. The preview is off and the PDF goes to the temporary directory. The smtp
  // member is declared before mail because mail's initialiser reads the server's port.
  Correio() {
    damdfe.MostraPreview = false;
    damdfe.setPathPDF(dir.path().toStdString() + "/");
    componente.setDAMDFE(&damdfe);
    componente.setMAIL(&mail);
    // Records each status change in order, so a test can check the whole sequence and not just the
    // final state.
    componente.OnStatusChange = [this](TStatusRUDaMDFe s) { estados.push_back(s); };
    Manifesto& m = componente.Manifestos.Add();
    m.MDFe() = teste::Manifesto(moRodoviario);
    m.GerarXML();
  }
};

// The attachment's file name as it is quoted in the MIME headers, so a match proves an attachment
// and not a mere mention in the body.
std::string Anexo(const std::string& nome) { return "filename=\"" + nome + "\""; }

TEST(MDFeEmail, ManifestoComXMLEDAMDFe) {
  Correio c;
  Manifesto& m = c.componente.Manifestos[0];
  const std::vector<std::string> corpo{"<p>Segue o MDF-e.</p>"};
  m.EnviarEmail("cliente@exemplo.com.br", "MDF-e 123", &corpo, true);
  const auto mails = c.smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].to, std::vector<std::string>{"<cliente@exemplo.com.br>"});
  const std::string& d = mails[0].data;
  EXPECT_NE(d.find("MDF-e 123"), std::string::npos);
  EXPECT_NE(d.find(Anexo(m.NumID() + "-mdfe.xml")), std::string::npos) << d.substr(0, 2000);
  EXPECT_NE(d.find(Anexo(m.NumID() + "-mdfe.pdf")), std::string::npos);
  EXPECT_NE(d.find("text/html"), std::string::npos) << "the HTML body beside its text";
  // Compared before the next mail because estados keeps growing: one successful sending must add
  // exactly the mailing status and the return to idle.
  EXPECT_EQ(c.estados, (std::vector<TStatusRUDaMDFe>{stMDFeEmail, stMDFeIdle}));

  // Without the PDF flag only the XML goes.
  m.EnviarEmail("cliente@exemplo.com.br", "so o XML", nullptr, false);
  // The server keeps earlier mails, so the second one is at index 1.
  ASSERT_EQ(c.smtp.mails().size(), 2u);
  EXPECT_EQ(c.smtp.mails()[1].data.find("-mdfe.pdf"), std::string::npos);

  // An attachment that does not exist stops the mail and says which; the status is idle again.
  const std::vector<std::string> anexos{c.dir.path().toStdString() + "/sumiu.pdf"};
  // ADD_FAILURE does not throw, so reaching it fails the test without entering the catch, which is
  // left to check the message of the real exception.
  try {
    m.EnviarEmail("cliente@exemplo.com.br", "falta anexo", nullptr, false, nullptr, &anexos);
    ADD_FAILURE() << "sent without the attachment";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("sumiu.pdf"), std::string::npos) << e.what();
  }
  EXPECT_EQ(c.smtp.mails().size(), 2u);
  EXPECT_EQ(c.componente.Status(), stMDFeIdle);
}

// The event is filled by hand and never sent to an authority. Both attachments are named after the
// event: type 110112, the manifest's key and the sequence 1 written as "01".
TEST(MDFeEmail, EventoComXMLEPDF) {
  Correio c;
  auto& e = c.componente.EventoMDFe.Evento.New().InfEvento;
  e.chMDFe = c.componente.Manifestos[0].NumID();
  e.CNPJCPF = "11222333000181";
  e.tpEvento = teEncerramento;
  e.nSeqEvento = 1;
  e.dhEvento = teste::DH(2026, 12, 16, 18, 0, 0);
  e.detEvento.nProt = "935260000000001";
  e.detEvento.dtEnc = teste::DH(2026, 12, 16, 0, 0, 0);
  e.detEvento.cUF = 43;
  e.detEvento.cMun = 4314902;
  c.componente.EnviarEmailEvento("cliente@exemplo.com.br", "Encerramento");
  const auto mails = c.smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  const std::string id = "110112" + e.chMDFe + "01";
  EXPECT_NE(mails[0].data.find(Anexo(id + "-procEventoMDFe.xml")), std::string::npos) << mails[0].data.substr(0, 2000);
  EXPECT_NE(mails[0].data.find(Anexo(id + "-procEventoMDFe.pdf")), std::string::npos);
}

TEST(MDFeEmail, SemComponenteDeCorreioNadaSai) {
  Correio c;
  // With the mailer removed, the call must throw, leave the server without mail and still end with
  // the idle status.
  c.componente.setMAIL(nullptr);
  EXPECT_THROW(c.componente.Manifestos[0].EnviarEmail("cliente@exemplo.com.br", "x"), ERUDaDFeException);
  EXPECT_TRUE(c.smtp.mails().empty());
  EXPECT_EQ(c.componente.Status(), stMDFeIdle);
}

}  // namespace
}  // namespace fiscal::mdfe
