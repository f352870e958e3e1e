// TF_Venda: the list painted by the quotation, labour and warranty associations, the
// retroactive labour and warranty associations of the listed sales, and the list tools
// (item descriptions to the clipboard, the observation corrected, the region view).
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableWidget>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/RotinasVenda.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "jobs/AssociaCotacaoVenda.h"
#include "sales/FCotacao.h"
#include "sales/FRCotacao.h"
#include "sales/FVenda.h"

using rtl::Decimal;

namespace {

// Paints the sales list by quotation, labour or warranty association, creates those associations
// for sales already made, and offers small list tools. Each painting handler sets one of three
// flags, clears the other two and runs the search again; CorDaLinha turns flags and row data into
// a colour and pintaLista applies it. Grid row and position in lista_ must therefore agree. The
// retroactive runs load the remaining pages, work through a copy of lista_ and finish in the
// matching painting handler. The tools act on the selected sale or on the period fields.
constexpr const char* kTela = "TF_Venda";
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }
rtl::Date rdata(const QDate& d) { return {d.year(), d.month(), d.day()}; }

// Shared by labour and warranty; the three colours stand for the types P, Z and N in CorDaLinha,
// in that order.
const char* kLegendaSaldo =
    "Legenda das cores:\r\rVerde: o vendedor ficou com saldo positivo.\r\rAmarelo: o vendedor ficou com saldo 0 nem "
    "positivo nem negativo.\r\rVermelho: o vendedor ficou com saldo negativo.";

std::string qtdTexto(Decimal v) {
  std::string t = v.edit(3);
  // Drops zeros after the comma and then the comma itself: "2,500" becomes "2,5" and "3,000"
  // becomes "3". Looking for the comma first protects the whole part, so "10,000" ends at "10" and
  // not at "1".
  while (t.find(',') != std::string::npos && (t.back() == '0' || t.back() == ',')) {
    const bool virgula = t.back() == ',';
    t.pop_back();
    if (virgula) break;
  }
  return t;
}

}  // namespace

QColor TF_Venda::CorDaLinha(int linha) const {
  // An invalid colour means "no colour of its own". It also answers for a grid row without an
  // entry in lista_.
  if (linha < 0 || static_cast<std::size_t>(linha) >= lista_.size()) return {};
  const auto& r = lista_[static_cast<std::size_t>(linha)];
  // Not every search has to bring every column; a missing one reads as empty text and matches no
  // colour.
  const auto campo = [&r](const char* c) { return r.has(c) ? r[c].asString() : std::string(); };
  // Tested first, so a sale with an NFS-e protocol shows this colour in every painting mode.
  if (r.has("NFSeProtocolo") && !r["NFSeProtocolo"].isNull()) return QColor(255, 0, 255);
  // An active mode returns here even without a match, so the city and inactive colours do not mix
  // with its legend.
  if (visualizacotacao) {
    const std::string o = campo("Origem");
    if (o == "L") return QColor(192, 220, 192);
    // A lighter shade of the same highlight colour, to keep telemarketing apart from the branches'
    // full one.
    if (o == "T") return palette().color(QPalette::Highlight).lighter(160);
    if (o == "F") return palette().color(QPalette::Highlight);
    if (o == "O") return palette().color(QPalette::ToolTipBase);
    return {};
  }
  if (visualizamaoobra || visualizagartotal) {
    // Both modes use the same letters and differ only in the column they read.
    const std::string t = campo(visualizamaoobra ? "TipoMO" : "TipoGT");
    if (t == "P") return QColor(192, 220, 192);
    if (t == "Z") return palette().color(QPalette::ToolTipBase);
    if (t == "N") return QColor(255, 160, 122);
    return {};
  }
  // An empty city is not treated as different. Accents are removed on both sides, so "São Paulo"
  // and "Sao Paulo" count as the same city.
  if (PintaVendaClienteCidadeDiferente && !campo("Cidade").empty() &&
      lib::RemoveAcentos(campo("Cidade")) != lib::RemoveAcentos(cidadeEmpresa_))
    return QColor(153, 255, 204);
  // The last rule: an inactive sale from another city gets the city colour when that option is on.
  if (campo("Ativo") == "N") return palette().color(QPalette::Button);
  return {};
}

void TF_Venda::pintaLista() {
  // The company's city is read once and kept; while it is empty, the next painting tries again.
  if (PintaVendaClienteCidadeDiferente && cidadeEmpresa_.empty()) {
    auto r = conn_.query("SELECT Cidade FROM tempresa ORDER BY Controle LIMIT 1");
    if (!r.empty()) cidadeEmpresa_ = r[0]["Cidade"].asString();
  }
  for (int r = 0; r < DBGrid2->rowCount(); ++r) {
    const QColor c = CorDaLinha(r);
    // The empty brush is needed as well: it removes the colour left by an earlier mode. Cells
    // without an item are passed over.
    for (int k = 0; k < DBGrid2->columnCount(); ++k)
      if (auto* i = DBGrid2->item(r, k)) i->setBackground(c.isValid() ? QBrush(c) : QBrush());
  }
}

void TF_Venda::Visualizar1Click() {
  if (!VerificaPermissao(conn_, "Menu Associacao de Cotacoes", kTela)) return;
  // The flags must be set before the search, because CorDaLinha reads them when the list is
  // painted. They stay set afterwards, so later paintings keep this mode.
  visualizacotacao = true;
  visualizamaoobra = visualizagartotal = false;
  BotaoConsultarClick();
  ui::showMessage(
      "Legenda das cores:\r\rVerde: uma ou mais cotações realizadas pela loja local.\r\rAzul claro: uma ou mais cotações "
      "realizadas pelo telemarketing.\r\rAzul escuro: uma ou mais cotações realizadas por qualquer uma das filiais.\r\r"
      "Amarelo: duas ou mais cotações realizadas a partir de origens diferentes, podendo uma delas ser ou não da propria "
      "filial local.\r\rPesquisa das cotações realizadas nos ultimos 30 dias anterior a data da venda.");
}

void TF_Venda::Pintarvendascommodeobra1Click() {
  if (!VerificaPermissao(conn_, "Menu Associacao de Mao de Obra", kTela)) return;
  visualizamaoobra = true;
  visualizacotacao = visualizagartotal = false;
  BotaoConsultarClick();
  ui::showMessage(kLegendaSaldo);
}

void TF_Venda::Pintarvendascomgarantiatotal1Click() {
  if (!VerificaPermissao(conn_, "Menu Associacao de Garantia Total", kTela)) return;
  visualizagartotal = true;
  visualizacotacao = visualizamaoobra = false;
  BotaoConsultarClick();
  ui::showMessage(kLegendaSaldo);
}

void TF_Venda::associaRetroativo(bool maoDeObra) {
  const char* tabela = maoDeObra ? "tvendamaoobra" : "tvendagartotal";
  // Also used when access is refused: the painting handler checks the same permission, so nothing
  // is written in that case.
  const auto pinta = [&] { maoDeObra ? Pintarvendascommodeobra1Click() : Pintarvendascomgarantiatotal1Click(); };
  if (!VerificaPermissao(conn_, maoDeObra ? "Menu Associacao de Mao de Obra" : "Menu Associacao de Garantia Total",
                         kTela))
    return pinta();
  const auto qtd = ui::inputBox("Informe a regra quantidade do grupo serviços tecnicos", "Informe a quantidade", "2");
  // A cancelled box and unreadable text both become -1, so the single test below refuses them
  // along with negative numbers. Zero is accepted.
  const std::int64_t regraQtd = qtd ? rtl::StrToInt64Def(*qtd, -1) : -1;
  if (regraQtd < 0) {
    ui::showMessage("regra qtd invalida.", ui::Icon::Error);
    return;
  }
  const auto saldo = ui::inputBox("Informe a regra saldo", "Informe a regra saldo", "400,00");
  // Cancelled and unreadable input both end as nullopt, so one message covers them.
  const auto regraSaldo = saldo ? Decimal::parseDisplay(*saldo) : std::nullopt;
  if (!regraSaldo) {
    ui::showMessage("regra saldo invalida.", ui::Icon::Error);
    return;
  }
  const std::string grupo =
      lib::RetornaConfiguracao(conn_, maoDeObra ? "ProdutoGrupoServicoMaoObra" : "ProdutoGrupoGarantiaTotal");
  {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    while (listaTemMais_) acrescentaPagina();  // every sale the search found, not only the pages shown
    // Copied because processEvents in the loop lets other handlers run, and a new search would
    // change lista_ under the iteration.
    const auto vendas = lista_;
    int n = 0;
    for (const auto& v : vendas) {
      espera->setProgress(++n, static_cast<int>(vendas.size()));
      // Keeps the window alive and the progress visible during a long run.
      ui::service().processEvents();
      const std::string d = v["Documento"].asString(), num = v["Numero"].asString();
      try {
        const auto s = lib::CalculaSaldoGrupo(conn_, d, num, grupo, regraQtd, regraSaldo->sql());
        // A sale without items of the group, or one that does not meet the rule, is passed over.
        if (!s.temItens || !s.qualifica) continue;  // an existing row stays as it is
        // One parameter set serves the three statements. The update takes its date from :pDV, the
        // listed sale, and the insert from :pData, the calculated result; a missing date is
        // written as null.
        const db::Params p{{"pTipo", s.tipo},     {"pD", d},
                           {"pN", num},          {"pData", s.data.isNull() ? db::Param(nullptr) : db::Param(s.data)},
                           {"pDs", s.descontos}, {"pT", s.total},
                           {"pDV", v["Data"].isNull() ? db::Param(nullptr) : db::Param(v["Data"].asDate())}};
        // Document and number decide between update and insert, so repeating the run renews a row
        // instead of adding a second one.
        if (!conn_.query(std::string("Select Controle From ") + tabela + " WHERE Documento = :pD And Numero = :pN", p)
                 .empty())
          conn_.execute(std::string("UPDATE ") + tabela +
                            " SET Tipo = :pTipo, Data = :pDV, VlrDesconto = :pDs, Total = :pT WHERE Documento = :pD And "
                            "Numero = :pN",
                        p);
        else
          conn_.execute(std::string("INSERT INTO ") + tabela +
                            " (Tipo, Documento, Numero, Data, VlrDesconto, Total) VALUES (:pTipo, :pD, :pN, :pData, "
                            ":pDs, :pT)",
                        p);
      } catch (const std::exception& e) {
        // The first error ends the whole run without painting. No transaction is opened here
        // around the loop, so the sales handled before it are not undone by this method.
        ui::showError(std::string("inserir em ") + tabela, e.what());
        return;
      }
    }
  }
  pinta();
}

void TF_Venda::Realizarassociaoretroativa1Click() { associaRetroativo(true); }
void TF_Venda::Realizarassociaoretroativa2Click() { associaRetroativo(false); }

void TF_Venda::Realizarretroativo1Click() {
  // Without the permission the call ends in Visualizar1Click, which makes the same check and
  // returns.
  if (!VerificaPermissao(conn_, "Menu Associacao de Cotacoes", kTela)) return Visualizar1Click();
  // Each listed sale runs the association a save starts on its worker: the local stage's
  // failure is passed over, any other stops the run without painting.
  std::string falha;
  jobs::ContextoAssocia ctx;
  // The job gets the connection's parameters, not the connection in use by the screen.
  ctx.local = conn_.params();
  ctx.cnpjEmpresa = cnpjEmpresa;
  ctx.agora = agora;
  // Keeps only the first failure that counts. The local stage is recognised by the text "(Etapa
  // local)", so that wording must stay the same in the job's messages.
  ctx.relato.balaoErro = [&falha](const std::string&, const std::string& texto) {
    if (falha.empty() && texto.find("(Etapa local)") == std::string::npos) falha = texto;
  };
  {
    auto espera = ui::openWait("Consultando Dados Aguarde...");
    while (listaTemMais_) acrescentaPagina();  // every sale the search found, not only the pages shown
    // A copy for the same reason as in associaRetroativo: events are processed while the loop
    // runs.
    const auto vendas = lista_;
    int n = 0;
    for (const auto& v : vendas) {
      espera->setProgress(++n, static_cast<int>(vendas.size()));
      ui::service().processEvents();
      jobs::VerificaAssociaCotacaoVenda(ctx, v["Documento"].asString(), v["Numero"].asString());
      // The callback fills `falha` during the call above, so the run stops right after the sale
      // that failed.
      if (!falha.empty()) break;
    }
  }
  if (!falha.empty()) {
    ui::showMessage(falha, ui::Icon::Error);
    return;
  }
  Visualizar1Click();
}

void TF_Venda::Visualizarcotaorelacionada1Click() {
  if (!VerificaPermissao(conn_, "Menu Associacao de Cotacoes", kTela)) return;
  const int linha = DBGrid2->currentRow();
  if (linha < 0 || static_cast<std::size_t>(linha) >= lista_.size()) return;
  const auto& r = lista_[static_cast<std::size_t>(linha)];
  // The column is tested before it is read, because the list may come from a search without the
  // quotation data.
  if (!r.has("Origem") || r["Origem"].asString() != "L") {
    ui::showMessage("Função exclusiva para cotação com origem local.", ui::Icon::Exclamation);
    return;
  }
  TF_Cotacao d(conn_, this);
  d.agora = agora;
  // Field and period are set before the criterion and the search, so the quotation is looked up by
  // its Controle whatever its age.
  d.ComboBoxCampos->setCurrentText("Controle");
  d.ComboBoxPeriodo->setCurrentText("Todos lancamentos");
  d.EditCriterioRapido->setText(q(r["Cotacao"].asString()));
  d.BotaoConsultarClick();
  mostraDialogo(d);
}

void TF_Venda::relatorioCotacaoVenda(vendas::CotacaoVenda tipo) {
  if (!VerificaPermissao(conn_, "Menu Associacao de Cotacoes", kTela)) return;
  const rtl::Date hoje = agora().date;
  // The widest range stands for no date filter and remains for the period choices not handled
  // below.
  rtl::Date inicial{1900, 1, 1}, final_{9999, 12, 31};
  const std::string combo = s(ComboBoxPeriodo->currentText());
  std::string periodo = "Periodo: " + combo;
  switch (ComboBoxPeriodo->currentIndex()) {
    case 0: {
      // An empty or unreadable day is no filter, as in the list search.
      const std::string dia = s(EditDia->text().trimmed());
      const int d = rtl::StrToIntDef(dia, -1);
      // Moves today's date to the typed day of the current month: on the 20th, day 5 gives 5 - 20
      // = -15 days, the 5th. The end stays open, so the report runs from that day on.
      if (d >= 0 && !dia.empty()) inicial = hoje.addDays(d - hoje.day);
      periodo += " " + dia;
      break;
    }
    case 1:
      inicial = rdata(DataInicial->date());
      final_ = rdata(DataFinal->date());
      periodo += " de " + rtl::DateToStr(inicial) + " a " + rtl::DateToStr(final_);
      break;
    // Other periods keep the open range; only their name appears in the heading.
    default:
      break;
  }
  mostraImpressao(vendas::ImprimeCotacaoVenda(conn_, tipo, inicial, final_, agora(), periodo));
}

void TF_Venda::odascotaesxvendasrealizadas1Click() { relatorioCotacaoVenda(vendas::CotacaoVenda::Todos); }
void TF_Venda::Cotaeslocalxvendasrealizadas1Click() { relatorioCotacaoVenda(vendas::CotacaoVenda::Local); }
void TF_Venda::Cotaestelemarketingxvendasrealizadas1Click() {
  relatorioCotacaoVenda(vendas::CotacaoVenda::Telemarketing);
}

void TF_Venda::CopiarDescricao(int tipo) {
  const std::string n = numeroSelecionado();
  if (n.empty()) return;
  // Type 1 takes only items with TIS '00', type 2 only those with '09', and another value takes
  // them all.
  const char* filtro = tipo == 1 ? " And TIS = '00'" : tipo == 2 ? " And TIS = '09'" : "";
  QStringList linhas;
  Decimal soma;
  for (const auto& r : conn_.query(std::string("Select Quantidade,Produto,Custo,Total From titemvenda Where Numero = :pN") +
                                       filtro + " Order By NumItem",
                                   {{"pN", n}})) {
    linhas << q(qtdTexto(r["Quantidade"].asDecimal()) + " - " + r["Produto"].asString() + " Unit. R$ " +
                vendas::Dinheiro(r["Custo"].asDecimal()) + " Total R$ " + vendas::Dinheiro(r["Total"].asDecimal()) + " ");
    // Adds up only the rows copied, so with a filter the total is that of the chosen items and not
    // of the sale.
    soma = soma + r["Total"].asDecimal();
  }
  // The empty string puts a blank line before the total.
  linhas << "" << q("Total Geral R$ " + vendas::Dinheiro(soma));
  const std::string obs = lib::RetornaValorCampo(conn_, "Obs", "tvenda", "Numero", n);
  // An observation made only of blanks is left out; otherwise it is copied as stored, with its
  // leading spaces.
  if (!rtl::TrimLeft(obs).empty()) linhas << "" << q(obs);
  QGuiApplication::clipboard()->setText(linhas.join("\n"));
}

void TF_Venda::Corrigirtextodaobservao1Click() {
  const std::string n = numeroSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Menu Corrigir Texto Observacao", kTela)) return;
  const std::string atual = campoSelecionado("Obs");
  const auto r = ui::inputBox("Corrija agora a observação", "Corrija agora a observação", atual);
  const std::string obs = r ? *r : atual;  // cancelling keeps the text as it was
  try {
    // The text is kept in the sale and in the torc rows that carry its number as NumFiscal. One
    // transaction covers both updates, so they are committed together.
    db::Transaction t(conn_);
    conn_.execute("update tvenda set Obs = :pObs where Numero = :pN", {{"pObs", obs}, {"pN", n}});
    conn_.execute("update torc set Obs = :pObs where NumFiscal = :pNC", {{"pObs", obs}, {"pNC", n}});
    t.commit();
    ui::showMessage("Parabens correção realizada com sucesso.");
  } catch (const std::exception& e) {
    ui::showError("corrigir observação", e.what());
  }
  // Runs after a failure too, so the list shows what is really stored.
  BotaoConsultarClick();
}

void TF_Venda::Visualizarporregio1Click() {
  if (!VerificaPermissao(conn_, "Menu Visualizar por Regiao", kTela)) return;
  QWidget* w = ui::createScreen("TF_VendaRegiao", this);
  if (!w) {
    ui::showMessage("A consulta de vendas por região não está disponível nesta versão.", ui::Icon::Exclamation);
    return;
  }
  // The period filter goes over as named properties before the screen runs. The day is passed as
  // typed, without being checked here.
  w->setProperty("Periodo", ComboBoxPeriodo->currentIndex());
  w->setProperty("Dia", EditDia->text());
  w->setProperty("DataInicial", DataInicial->date());
  w->setProperty("DataFinal", DataFinal->date());
  if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
  delete w;
}
