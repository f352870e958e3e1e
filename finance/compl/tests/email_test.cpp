// The e-mail of a complementary note: the dialog filled from the note, the NF-e's DANFE
// and XML and the printed form attached under their final names, and what the loopback
// SMTP server receives once the dialog sends it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "access/Logado.h"
#include "company/FEnvioOrcam.h"
#include "finance/compl/Complementar.h"
#include "finance/compl/EmailCompl.h"
#include "finance/compl/NFeCompl.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/tests/BaseFiscal.h"

namespace {

namespace fs = std::filesystem;
using rtl::Decimal;

// Runs a note from saving to mailing against a local SMTP server, with the supplier, operation and
// mail settings seeded for each test. The tests take the dialog through the request's `mostra`
// callback, so no user is needed.
class EmailCompl : public BaseFiscal {
 protected:
  void SetUp() override {
    BaseFiscal::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    // These are globals, not fixture members, so TearDown sets them back to 0 to keep the login
    // out of later tests.
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tconfigemail (Padrao) VALUES ('S')");
    // The account is read from the fixture through `this` each time the dialog asks for it, so the
    // registration made here is good only while this fixture lives.
    empresa::registraTelaEnvioEmail(
        c(), [this] { return empresa::ContaPadrao{conta_, "vorlen@autopecas.com.br"}; },
        [] { return jobs::ContextoHTML{"https://vorlen.test"}; });
    c().execute("INSERT INTO tforn (Controle, Nome, CpfCnpj, Pessoa, RgInscEst, Endereco, Numero, Bairro, Cidade, "
                "Estado, Cep, CodigoMunicipio, Email) VALUES (3, 'PNEUS SUL LTDA', '22333444000181', 'J', 'ISENTO', "
                "'RUA B', '20', 'CENTRO', 'SAO PAULO', 'SP', '01001000', '3550308', 'compras@pneussul.com.br')");
    c().execute("INSERT INTO tnaturezaoperacao (Controle, NaturezaOperacao, FinalidadeFiscal, Tipo) VALUES (10, "
                "'OUTRAS SAIDAS', 'NORMAL', 'SAIDA')");
    c().execute("UPDATE tvend SET Nome = 'JOAO DA SILVA' WHERE Controle = 1");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Saves one item with a discount: 2 x 60,00 = 120,00, less 20,00, gives a total of 100,00. The
  // 60-character description is deliberately longer than the listing's column.
  std::string nota() {
    complementar::NotaCompl n;
    n.natureza = 10;
    n.tipo = "SAIDA";
    n.destinatario = 3;
    n.vendedor = 1;
    n.data = {2026, 3, 10};
    n.obs = "CONFORME COMBINADO";
    complementar::ItemCompl i;
    i.produto = produtoFiscal("PASTILHA DE FREIO CERAMICA PARA VEICULOS UTILITARIOS GRANDES");
    i.descricao = "PASTILHA DE FREIO CERAMICA PARA VEICULOS UTILITARIOS GRANDES";
    i.quantidade = Decimal::fromInt(2);
    i.valor = *Decimal::parseDisplay("60,00");
    i.desconto = *Decimal::parseDisplay("20,00");
    i.cfop = "5949";
    i.cst = "00";
    n.itens = {i};
    return complementar::GravaCompl(c(), n, "", {}).numero;
  }
  complementar::PedidoEmailCompl pedido(const std::string& numero) {
    complementar::PedidoEmailCompl p;
    p.numero = numero;
    p.pasta = trabalho_.path();
    p.agora = {{2026, 3, 11}, {10, 0, 0}};
    return p;
  }
  testing_support::SmtpTestServer smtp_{"vorlen@autopecas.com.br", "segredo"};
  // Must stay declared after `smtp_`: members are initialised in declaration order and this one
  // reads the server's port.
  net::SmtpAccount conta_{"127.0.0.1", smtp_.port(), net::SmtpSecurity::None, "vorlen@autopecas.com.br", "segredo"};
  testing_support::TempDir trabalho_;
};

TEST_F(EmailCompl, NoteWithoutNfeMailsItsFormAndTheListing) {
  const auto numero = nota();
  const auto linhas = complementar::MensagemEmailCompl(c(), numero, "AUTO PECAS");
  // The description is cut to 43 characters, ending at "UT". The item row shows 100,00, already
  // net of the discount, while the subtotal shows the 120,00 before it.
  const std::vector<std::string> esperado{
      "AUTO PECAS",
      "Relatorio de Nota Complementar Numero: 000001",
      "Para: PNEUS SUL LTDA",
      "",
      "Controle   Descrição dos Items                         Qtd    Valor",
      "",
      "1          PASTILHA DE FREIO CERAMICA PARA VEICULOS UT 2   100,00  ",
      "",
      "                                               Sub. Total: R$ 120,00",
      "                                                 Desconto: R$ 20,00",
      "                                                    Total: R$ 100,00",
      "",
      "CONFORME COMBINADO"};
  EXPECT_EQ(linhas, esperado);

  std::vector<std::string> nomes;
  auto p = pedido(numero);
  // Stands in for showing the dialog: it checks the fields, copies the attachment names out and
  // deletes the dialog, so nothing may use `d` afterwards.
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    EXPECT_EQ(e.NomeReme->text(), "Joao da Silva");
    EXPECT_EQ(e.EditEmail1->text(), "compras@pneussul.com.br");
    EXPECT_EQ(e.EditAssunto->text(), "Relatorio Auto Pecas");
    for (int i = 0; i < e.ListBox2->count(); ++i) nomes.push_back(e.ListBox2->item(i)->text().toStdString());
    delete &e;
  };
  // True is expected although this callback never presses send, so the result does not prove that
  // a mail went out.
  ASSERT_TRUE(complementar::EnviaEmailCompl(c(), p, nullptr)) << s_.lastText();
  EXPECT_EQ(nomes, std::vector<std::string>{"CPT 000001.pdf"});
  // `rfind` with position 0 matches only at the start, so this checks the PDF signature. The file
  // must still exist after the dialog is deleted.
  EXPECT_EQ(testing_support::readFile(trabalho_ / "Temp" / "CPT 000001.pdf").rfind("%PDF", 0), 0u);
}

TEST_F(EmailCompl, IssuedNoteMailsDanfeXmlAndFormThroughTheDialog) {
  const auto numero = nota();
  // Queued before the issue, which asks for confirmation.
  s_.queueAnswer(ui::Answer::Yes);
  complementar::PedidoNFeCompl pn;
  pn.numero = numero;
  pn.cpfCnpjLista = "22333444000181";
  pn.pastaInstalacao = pasta_;
  // A fatal assertion, because the next statement dereferences the archived NF-e, which is there
  // only if the issue succeeded.
  ASSERT_EQ(complementar::EmiteNFeCompl(c(), amb_.nfe, pn), complementar::ResultadoNFe::Emitida) << s_.lastText();
  const std::string chave =
      vendas::fiscal::ChaveDoXml(vendas::fiscal::ArquivoFiscalVenda(c(), "CPT", numero, "NF-E")->xml);
  s_.clear();
  std::vector<std::string> nomes, caminhos;
  auto p = pedido(numero);
  p.mostra = [&](QDialog& d) {
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    EXPECT_EQ(e.EditAssunto->text(), "NF-Eletronica Auto Pecas");
    for (int i = 0; i < e.ListBox2->count(); ++i) {
      nomes.push_back(e.ListBox2->item(i)->text().toStdString());
      // The two lists run in parallel: at the same index, ListBox2 has the name the recipient sees
      // and ListBox1 the file on disk.
      caminhos.push_back(e.ListBox1->item(i)->text().toStdString());
    }
    // The dialog is never really shown, so its show handler is called by hand before the send
    // button's.
    e.FormShow();
    e.BotaoEnviarClick();
    delete &e;
  };
  ASSERT_TRUE(complementar::EnviaEmailCompl(c(), p, nullptr)) << s_.lastText();
  // Stops the test here if the count differs, since the lines below index all three entries.
  ASSERT_EQ(nomes.size(), 3u);
  EXPECT_EQ(nomes[0], "NF-E 000000042 - " + chave + ".pdf");
  EXPECT_EQ(nomes[1], "NF-E 000000042 - " + chave + ".xml");
  EXPECT_EQ(nomes[2], "CPT " + numero + ".pdf");
  for (const auto& f : caminhos) EXPECT_TRUE(fs::is_regular_file(f)) << f;
  EXPECT_NE(testing_support::readFile(caminhos[1]).find(chave), std::string::npos);
  ASSERT_EQ(smtp_.mails().size(), 1u) << s_.lastText();
  EXPECT_EQ(smtp_.mails()[0].to, (std::vector<std::string>{"<compras@pneussul.com.br>"}));
  // The MIME part must carry the final attachment name, not the path of the file on disk.
  EXPECT_NE(smtp_.mails()[0].data.find("name=\"CPT " + numero + ".pdf\""), std::string::npos);
}

}  // namespace
