// The sale editor's quotation links: the retroactive association of the listed sales
// against this shop's quotations and the central telemarketing database (a second
// database on the private server), the related quotation opened from the list, and the
// three quotation-versus-sales reports, driven from the editor's menu.
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "jobs/Telemarketing.h"
#include "platform/db/schema.h"
#include "platform/report/document.h"
#include "sales/FCotacao.h"
#include "sales/FVenda.h"
#include "sales/GravaVenda.h"

using namespace vendas;

namespace {

class TelaVendaCotacao : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    jose_ = c().execute("INSERT INTO tcli (Nome, Telefone) VALUES ('JOSE DA SILVA', '1932221111')").lastInsertId;
    maria_ = cliente("MARIA SOUZA");
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
    schema::apply(central_.conn(), jobs::TabelasCentralTelemarketing());
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // The central database as the shop's registry names it; `banco` another name to make it unreachable.
  void ligaCentral(const std::string& banco = "") {
    const auto p = central_.params();
    c().execute("INSERT INTO ttelemarketing (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha) VALUES "
                "(1, 'CENTRAL', :pH, :pP, :pB, :pU, :pS)",
                {{"pH", p.host.empty() ? std::string("127.0.0.1") : p.host},
                 {"pP", static_cast<std::int64_t>(p.port)},
                 {"pB", banco.empty() ? central_.name() : banco},
                 {"pU", p.user},
                 {"pS", p.password}});
  }
  std::unique_ptr<TF_Venda> abre() {
    auto t = std::make_unique<TF_Venda>(c());
    t->agora = [this] { return agora_; };
    t->cnpjEmpresa = "11.222.333/0001-81";
    t->ComboBoxPeriodo->setCurrentIndex(2);
    t->show();
    t->BotaoConsultarClick();
    s_.clear();
    return t;
  }
  std::string venda(std::int64_t cliente, const char* preco = "40,00") {
    Venda v;
    static_cast<Orcamento&>(v) = orcamento(cliente, {2026, 3, 1}, {{oleo_, preco, "1", "0"}});
    return GravaVenda(c(), v, false, agora_, "").numero;
  }
  std::int64_t cotacaoLocal(const char* data) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcotacao (Nome, Telefone, Data, Hora, FilialPadrao) VALUES ('JOSE', '1932221111', "
                    ":pD, '10:00', 1)",
                    {{"pD", std::string(data)}})
            .lastInsertId);
  }
  // "Numero:Origem:Cotacao:Operador" of every link, in key order.
  std::vector<std::string> ligacoes() {
    std::vector<std::string> r;
    for (const auto& x : c().query("SELECT Numero, Origem, Cotacao, Operador FROM tcotacaovenda ORDER BY Controle"))
      r.push_back(x["Numero"].asString() + ":" + x["Origem"].asString() + ":" + x["Cotacao"].asString() + ":" +
                  (x["Operador"].isNull() ? "-" : x["Operador"].asString()));
    return r;
  }
  int linhaDaVenda(TF_Venda* t, const std::string& n) {
    for (int r = 0; r < t->DBGrid2->rowCount(); ++r)
      if (t->DBGrid2->item(r, 2)->text().toStdString() == n) return r;
    return -1;
  }
  void menu(TF_Venda* t, const char* nome) {
    auto* a = t->findChild<QAction*>(nome);
    ASSERT_NE(a, nullptr) << nome;
    a->trigger();
  }

  testing_support::TestDatabase central_;
  std::int64_t jose_ = 0, maria_ = 0, oleo_ = 0;
};

using V = std::vector<std::string>;

}  // namespace

TEST_F(TelaVendaCotacao, RetroativaLocalECentralDepoisPintaEAbreACotacao) {
  const std::string comFone = venda(jose_);
  const std::string zerada = venda(jose_, "0,00");
  const std::string semFone = venda(maria_);
  // An old link of the zero sale goes and none comes back.
  c().execute("INSERT INTO tcotacaovenda (Cotacao, Origem, Documento, Numero) VALUES (99, 'L', 'NC', :pN)",
              {{"pN", zerada}});
  const auto local = cotacaoLocal("2026-02-15");  // 15 days before the sale
  cotacaoLocal("2026-01-20");                     // outside the 30 days
  // At the centre: a quotation made there by operator 7, inside the window.
  central_.conn().execute("INSERT INTO toperador (Controle, Nome) VALUES (7, 'BIA TELE')");
  const auto tele = central_.conn()
                        .execute("INSERT INTO tcotacao (Nome, Telefone, Data, Hora, VeluMarinto, FilialPadrao, Operador) "
                                 "VALUES ('JOSE', '1932221111', '2026-02-20', '09:00', NULL, 0, 7)")
                        .lastInsertId;
  ligaCentral();
  auto t = abre();
  menu(t.get(), "Realizarretroativo1");
  EXPECT_EQ(ligacoes(), (V{comFone + ":L:" + std::to_string(local) + ":-",
                           comFone + ":T:" + std::to_string(tele) + ":7"}));
  EXPECT_EQ(campo("SELECT Nome FROM toperador WHERE Controle = 7"), "BIA TELE");
  EXPECT_EQ(s_.waitMessages().front(), "Consultando Dados Aguarde...");
  EXPECT_EQ(s_.openWaitScreens(), 0);
  // Then painted by quotation, with its legend.
  EXPECT_TRUE(t->visualizacotacao);
  EXPECT_NE(s_.lastText().find("Verde: uma ou mais cotações realizadas pela loja local."), std::string::npos);
  EXPECT_FALSE(t->CorDaLinha(linhaDaVenda(t.get(), semFone)).isValid());

  // The related quotation opens only for a local link, on the register searched by its key.
  c().execute("DELETE FROM tcotacaovenda WHERE Origem = 'T'");
  t->BotaoConsultarClick();
  EXPECT_EQ(t->CorDaLinha(linhaDaVenda(t.get(), comFone)), QColor(192, 220, 192));
  std::vector<std::string> vistos;
  t->mostraDialogo = [&](QDialog& d) {
    auto* cot = qobject_cast<TF_Cotacao*>(&d);
    ASSERT_NE(cot, nullptr);
    vistos.push_back(cot->ComboBoxCampos->currentText().toStdString() + "|" +
                     cot->ComboBoxPeriodo->currentText().toStdString() + "|" +
                     std::to_string(cot->DBGrid1->rowCount()) + "|" +
                     (cot->DBGrid1->rowCount() ? cot->DBGrid1->item(0, 0)->text().toStdString() : ""));
  };
  t->DBGrid2->selectRow(linhaDaVenda(t.get(), comFone));
  menu(t.get(), "Visualizarcotaorelacionada1");
  EXPECT_EQ(vistos, V{"Controle|Todos lancamentos|1|" + std::to_string(local)});
  c().execute("UPDATE tcotacaovenda SET Origem = 'T'");
  t->BotaoConsultarClick();
  t->DBGrid2->selectRow(linhaDaVenda(t.get(), comFone));
  menu(t.get(), "Visualizarcotaorelacionada1");
  EXPECT_EQ(s_.lastText(), "Função exclusiva para cotação com origem local.");
  EXPECT_EQ(vistos.size(), 1u);
}

TEST_F(TelaVendaCotacao, CentralInalcancavelParaSemPintarESemDireitoNadaMuda) {
  const std::string n = venda(jose_);
  const auto local = cotacaoLocal("2026-02-25");
  ligaCentral("banco_que_nao_existe");
  auto t = abre();
  menu(t.get(), "Realizarretroativo1");
  // The local link was written before the centre failed; the run ends with the failure.
  EXPECT_EQ(ligacoes(), V{n + ":L:" + std::to_string(local) + ":-"});
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de associar cotacao (Etapa telemarketing)."), std::string::npos);
  EXPECT_FALSE(t->visualizacotacao);
  EXPECT_EQ(s_.openWaitScreens(), 0);

  // Without the right nothing is recomputed (the paint item refuses too).
  c().execute("DELETE FROM tcotacaovenda");
  PapelLogado = 2;
  menu(t.get(), "Realizarretroativo1");
  EXPECT_TRUE(ligacoes().empty());
  EXPECT_FALSE(t->visualizacotacao);
}

TEST_F(TelaVendaCotacao, RelatoriosCotacaoVersusVendasPeloPeriodoDaLista) {
  const std::string a = venda(jose_), b = venda(maria_);
  c().execute("INSERT INTO toperador (Controle, Nome) VALUES (7, 'BIA TELE')");
  c().execute("INSERT INTO tcotacaovenda (Cotacao, Origem, Documento, Numero, Operador) VALUES (1, 'L', 'NC', :pA, NULL), "
              "(2, 'T', 'NC', :pB, 7)",
              {{"pA", a}, {"pB", b}});
  c().execute("UPDATE tvenda SET Data = '2026-02-10' WHERE Numero = :pB", {{"pB", b}});
  auto t = abre();
  std::vector<std::string> textos;
  t->mostraImpressao = [&](report::Document d) {
    std::string s;
    for (const auto& p : d.pages)
      for (const auto& band : p.bands)
        for (const auto& e : band.elements)
          if (!e->plainText().isEmpty()) s += e->plainText().toStdString() + "\n";
    textos.push_back(s);
  };
  struct Caso {
    int periodo;
    const char* dia;
    const char* acao;
    const char* legenda;  // the period caption
    const char* contem;   // a line the report holds
    const char* falta;    // a line it must not hold (empty: none)
  };
  const Caso casos[] = {
      {2, "", "odascotaesxvendasrealizadas1", "Periodo: Todos lancamentos", "Total: 2", ""},
      {2, "", "Cotaestelemarketingxvendasrealizadas1", "Periodo: Todos lancamentos", "BIA TELE", ""},
      // From the 1st of the current month (March): the February sale is out.
      {0, "1", "Cotaestelemarketingxvendasrealizadas1", "Periodo: Mes atual a partir do dia 1", "Total: 0", "BIA TELE"},
      {0, "1", "Cotaeslocalxvendasrealizadas1", "Periodo: Mes atual a partir do dia 1", "Total: 1", ""},
      {1, "", "odascotaesxvendasrealizadas1", "Periodo: Periodo entre datas de 01/02/2026 a 28/02/2026", "Total: 1",
       ""},
  };
  for (const auto& k : casos) {
    textos.clear();
    t->ComboBoxPeriodo->setCurrentIndex(k.periodo);  // choosing the period resets its inputs
    t->EditDia->setText(k.dia);
    t->DataInicial->setDate(QDate(2026, 2, 1));
    t->DataFinal->setDate(QDate(2026, 2, 28));
    menu(t.get(), k.acao);
    ASSERT_EQ(textos.size(), 1u) << k.acao;
    EXPECT_NE(textos[0].find(k.legenda), std::string::npos) << k.acao << "\n" << textos[0];
    EXPECT_NE(textos[0].find(k.contem), std::string::npos) << k.acao << "\n" << textos[0];
    if (*k.falta) EXPECT_EQ(textos[0].find(k.falta), std::string::npos) << k.acao;
  }
  // Without the right no report opens.
  PapelLogado = 2;
  textos.clear();
  menu(t.get(), "odascotaesxvendasrealizadas1");
  EXPECT_TRUE(textos.empty());
}
