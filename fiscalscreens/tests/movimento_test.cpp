// The fiscal movement report over sales, counter sales, complementary notes and
// cancellations stored for a period: only the chosen kind (every kind when none is
// chosen, titled "Arrumar seleção"), both ends of the period included on the fiscal date,
// a sale with two documents listed twice, empty sections left out, the totals without any
// cost, commission or margin figure, and the laid-out report's text.
#include <QString>

#include "fiscalscreens/MovimentoFiscal.h"
#include "platform/report/exports.h"
#include "sales/tests/BaseDocumento.h"

namespace {

using namespace configfiscal;

class Movimento : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tempresa (Controle, Empresa, Rua, Bairro, Cidade, Estado, Telefone) VALUES (1, 'PNEUS SOL', "
                "'RUA A', 'CENTRO', 'CAMPINAS', 'SP', '1933334444')");
    const auto cli = cliente("MARIA SILVA");
    c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Total, CustoReal, VlrMargem) VALUES ('NC', "
                "'000001', :pC, '2026-02-27', 150.00, 90.00, 60.00), ('NC', '000002', :pC, '2026-03-05', 50.00, 10, 40)",
                {{"pC", cli}});
    c().execute("INSERT INTO tbalc (Documento, Numero, Cliente, Data, Total) VALUES ('BC', '000003', :pC, '2026-03-10', "
                "20.00)",
                {{"pC", cli}});
    c().execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, Data, Total) VALUES "
                "('NC', '000001', 'NF-E', '000000011', '2026-03-31', 150.00), "
                "('NC', '000001', 'NF-E', '000000012', '2026-03-01', 150.00), "
                "('NC', '000002', 'NFC-E', '000000005', '2026-03-05', 50.00), "
                "('NC', '000002', 'NF-E', '000000013', '2026-04-01', 50.00), "
                "('BC', '000003', 'NFC-E', '000000006', '2026-03-10', 20.00)");
    c().execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, Data, Justificativa) VALUES "
                "('NC', '000009', 'NF-E', '000000010', '2026-03-02', 'ERRO NO CLIENTE')");
  }
  const rtl::Date d1_{2026, 3, 1}, d2_{2026, 3, 31};
};

TEST_F(Movimento, SectionsOfTheChosenKindWithTheirTotals) {
  const auto m = ConsultaMovimento(c(), 0, d1_, d2_);
  EXPECT_EQ(m.tipo, "NF-Eletronica");
  EXPECT_EQ(m.periodo, "01/03/2026 a  31/03/2026");
  EXPECT_EQ(m.cidade, "CAMPINAS - SP Tel: 1933334444");
  ASSERT_EQ(m.secoes.size(), 2u);  // sales and cancellations; no counter sale or note NF-e
  const auto& v = m.secoes[0];
  EXPECT_EQ(v.titulo, "LANCAMENTO DE VENDAS");
  // Both documents of sale 1 (on the first and the last day); sale 2's NF-e is in April.
  ASSERT_EQ(v.linhas.size(), 2u);
  EXPECT_EQ(v.linhas[0], (std::vector<std::string>{"MARIA SILVA", "27/02/2026", "31/03/2026", "NF-E", "000000011",
                                                   "R$ 150,00", "R$ 150,00"}));
  EXPECT_EQ(v.linhas[1][4], "000000012");
  EXPECT_EQ(v.totais, (std::vector<std::string>{"Total:", "", "", "", "", "R$ 300,00", "R$ 300,00"}));
  for (const auto& col : v.colunas) {
    EXPECT_EQ(col.find("Custo"), std::string::npos);
    EXPECT_EQ(col.find("Margem"), std::string::npos);
  }
  EXPECT_TRUE(m.secoes[1].cancelamento);
  EXPECT_EQ(m.secoes[1].linhas[0], (std::vector<std::string>{"ERRO NO CLIENTE", "02/03/2026", "NF-E", "000000010"}));

  const auto nfce = ConsultaMovimento(c(), 1, d1_, d2_);
  ASSERT_EQ(nfce.secoes.size(), 2u);
  EXPECT_EQ(nfce.secoes[1].titulo, "LANCAMENTO DE VENDAS BALCÃO");
  EXPECT_EQ(nfce.secoes[1].totais, (std::vector<std::string>{"Total:", "", "", "", "", "R$ 20,00"}));

  const auto todos = ConsultaMovimento(c(), -1, d1_, d2_);
  EXPECT_EQ(todos.tipo, "Arrumar seleção");
  EXPECT_EQ(todos.secoes[0].linhas.size(), 3u);  // NF-e 11, 12 and the NFC-e 5
  EXPECT_TRUE(ConsultaMovimento(c(), 3, d1_, d2_).secoes.empty());
}

TEST_F(Movimento, OnlyCancellationsAndTheLaidOutText) {
  c().execute("DELETE FROM tarquivofiscal");
  const auto m = ConsultaMovimento(c(), 0, d1_, d2_);
  ASSERT_EQ(m.secoes.size(), 1u);
  EXPECT_EQ(m.secoes[0].titulo, "CANCELAMENTOS");
  const QString texto = report::toText(MontaMovimento(m, {{2026, 4, 2}, {9, 30, 0}}));
  for (const char* t : {"PNEUS SOL", "Relatorio da movimentação Fiscal", "CANCELAMENTOS", "ERRO NO CLIENTE",
                        "Quantidade de Registros: 1", "Documentos Fiscais selecionados: NF-Eletronica", "02/04/2026"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
  EXPECT_FALSE(texto.contains("LANCAMENTO DE VENDAS"));
}

}  // namespace
