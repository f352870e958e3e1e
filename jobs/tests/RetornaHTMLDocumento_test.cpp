// The document listing mailed by the e-mail dialog: a tyre sale with vehicle, scrap
// casings and maintenance estimate; a quote without vehicle; the kinds it refuses.
#include <gtest/gtest.h>

#include "app/ListaTabelas.h"
#include "jobs/RetornaHTML.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"

namespace {

class HTMLDocumento : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(c(), schema::tables());
    c().execute("INSERT INTO tempresa (Empresa, Rua, Numero, Bairro, Cidade, Estado, Telefone) VALUES "
                "('PNEUS & CIA', 'Rua A', '10', 'Centro', 'Campinas', 'SP', '1932221111')");
    c().execute("INSERT INTO tcli (Controle, Nome) VALUES (3, 'ANA <MARIA>')");
    c().execute("INSERT INTO tveic (Cliente, Placa, AnoMod, KmMediaDia) VALUES (3, 'ABC1D23', '2019', '40')");
    c().execute("INSERT INTO tproduto (Controle, Produto, Durabilidade, TipoItemSped) VALUES "
                "(1, 'PNEU 175/70 R13', 40000, '00 - MERCADORIA'), (2, 'ALINHAMENTO', 0, '09 - SERVICOS')");
  }
  db::Connection& c() { return banco.conn(); }
  static std::size_t conta(const std::string& h, const std::string& t) {
    std::size_t n = 0;
    for (auto p = h.find(t); p != std::string::npos; p = h.find(t, p + 1)) ++n;
    return n;
  }
  testing_support::TestDatabase banco;
  jobs::ContextoHTML x{"https://vorlen.test", "(19) 3222-0000", "", "AA-BB-CC-DD-EE-FF"};
};

TEST_F(HTMLDocumento, SaleWithVehicleScrapAndEstimate) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Placa, Veiculo, Km, Valor, Desconto, Total, Obs) VALUES "
              "('NC', '000123', 3, 'ABC1D23', 'FIAT UNO', '52000', 1060, 60, 1000, 'pneus & balanceamento')");
  c().execute("INSERT INTO titemvenda (Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, VlrDesconto, "
              "Total, Agendamento, MovSucata) VALUES "
              "('NC', '000123', '2026-12-10', 1, 'PNEU 175/70 R13', 4, 250, 50, 950, '2027-12-10', 1), "
              "('NC', '000123', '2026-12-10', 2, 'ALINHAMENTO', 1, 60, 10, 50, NULL, NULL)");
  const std::string h = jobs::RetornaHTMLDocumento(c(), "NC", "000123", x);
  for (const char* t : {
           "PARA SUA COMODIDADE SEGUE A LISTAGEM DO DOCUMENTO NC NUMERO 000123.",
           "Cliente: Ana &lt;maria&gt;",  // escaped once, capitalised
           "Data: 10/12/2026",
           "Placa: ABC1D23",
           "Fiat Uno",
           "Ano Mod. 2019",
           "Km atual: 52000 veiculo roda em média 40 km por dia",
           "Observação: Pneus &amp; Balanceamento",
           "Produto: PNEU 175/70 R13",
           "Servico: ALINHAMENTO",
           "Valor: 250,00", "Qtd: 4", "Desc.: 50,00", "Total.: 950,00",
           "Estimativa prox. revisão 10/12/2027, não se preocupe nós avisaremos, durabilidade média 40000 km.",
           "SubTotal: 1.060,00", "Qtd: 5", "Desc.: 60,00", "Total.: 1.000,00",
           "Assinatura resp. levou 3 carcaça(s) arquivada na loja",
           "<!--Linha do Rodape-->",
           "PNEUS &amp; CIA",
       })
    EXPECT_NE(h.find(t), std::string::npos) << t;
  // One estimate: the service has no durability.
  EXPECT_EQ(conta(h, "Estimativa prox."), 1u);
  EXPECT_EQ(conta(h, "<!--Linha dos produtos / servicos-->"), 2u);
  EXPECT_EQ(h.rfind("</HTML>\r\n<br>\r\n"), h.size() - 15);

  // Every casing left at the shop: no scrap note.
  c().execute("UPDATE titemvenda SET MovSucata = 4 WHERE NumMaterial = 1");
  EXPECT_EQ(jobs::RetornaHTMLDocumento(c(), "NC", "000123", x).find("carcaça"), std::string::npos);
}

TEST_F(HTMLDocumento, QuoteWithoutVehicleOrItemsAndRefusedKinds) {
  c().execute("INSERT INTO torc (Documento, Numero, Cliente, Valor, Desconto, Total, Obs) VALUES "
              "('ORC', '000009', 3, 0, 0, 0, '   ')");
  const std::string h = jobs::RetornaHTMLDocumento(c(), "ORC", "000009", x);
  // No vehicle: no vehicle band and no maintenance advice; blank notes are not shown.
  EXPECT_EQ(h.find("<!--Linha do Veiculo-->"), std::string::npos);
  EXPECT_EQ(h.find("<!--Linha do Rodape-->"), std::string::npos);
  EXPECT_EQ(h.find("<!--Linha da Obs-->"), std::string::npos);
  // No items: one empty item block and the header's totals.
  EXPECT_EQ(conta(h, "<!--Linha dos produtos / servicos-->"), 1u);
  EXPECT_NE(h.find("Total.: 0,00"), std::string::npos);
  EXPECT_NE(h.find("<!--Linha da Propaganda Vorlen-->"), std::string::npos);
  EXPECT_NE(h.find("(19) 3222-0000"), std::string::npos);

  EXPECT_THROW(jobs::RetornaHTMLDocumento(c(), "XX", "000009", x), std::invalid_argument);
  EXPECT_THROW(jobs::RetornaHTMLDocumento(c(), "ORC", "999999", x), std::runtime_error);
}

}  // namespace
