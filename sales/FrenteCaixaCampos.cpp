// TF_FrenteCaixa: the header: the customer searched as it is typed, the customer's last
// sale in the caption, the plate that picks its owner, the phone quotation's seller, the
// typed sale number, and a stored sale loaded for alteration.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "sales/CotacaoCliente.h"
#include "sales/FFrenteCaixa.h"
#include "sales/GravaVenda.h"

namespace {

QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

}  // namespace

void TF_FrenteCaixa::CbClienteBusca(const QString& texto) {
  std::string limite = definicao("ClienteConsultaLimiteConsulta");
  // The limit is joined into the SQL text rather than bound, so it must be a plain number. An
  // empty or non-numeric setting becomes 50000, and so does a run of digits too long for 64 bits.
  if (limite.empty() || !lib::ContemSomenteNumeros(limite)) limite = "50000";
  clientesBusca_.clear();
  nomesBusca_.clear();
  QStringList nomes;
  for (const auto& r : conn_.query("Select Controle,Nome From tcli Where Ativo IS NULL And Nome LIKE :pN Order By Nome "
                                   "LIMIT " + std::to_string(rtl::StrToInt64Def(limite, 50000)),
                                   {{"pN", lib::PadraoContem(s(texto))}})) {
    // Both lists grow together: the same index gives a customer's key and name, which
    // CbClienteExit relies on.
    clientesBusca_.push_back(r["Controle"].asInt());
    nomesBusca_.push_back(r["Nome"].asString());
    nomes << q(nomesBusca_.back());
  }
  // The list is refilled under the typed text, which stays as typed.
  const QSignalBlocker b(CbCliente);
  CbCliente->clear();
  CbCliente->addItems(nomes);
  // Filling an empty combo box selects its first entry and puts that name in the edit field. The
  // selection is dropped and the typed text restored last, since both clearing steps empty the
  // field.
  CbCliente->setCurrentIndex(-1);
  CbCliente->setEditText(texto);
}

// The last sale is the one with the highest number among the customer's NC documents, not the one
// with the latest date. The outer query repeats the customer and document conditions because the
// subquery yields only a number.
void TF_FrenteCaixa::recuperaUltimoRegistro() {
  auto r = conn_.query(
      "Select Cliente,Documento,Numero,Data,Total From tvenda Where Cliente = :pCliente And Documento = 'NC' And "
      "Numero = (select max(Numero) from tvenda Where Cliente = :pCliente And Documento = 'NC')",
      {{"pCliente", cliente}});
  if (r.empty()) {
    // Puts the plain caption back, otherwise the previous customer's sale would stay in the title.
    setWindowTitle("Frente de Caixa");
    return;
  }
  setWindowTitle(q("Ultimo lancamento encontrado em " + rtl::DateToStr(r[0]["Data"].asDate()) + " Documento: " +
                   r[0]["Documento"].asString() + " Numero: " + r[0]["Numero"].asString() +
                   " Total: " + vendas::Dinheiro(r[0]["Total"].asDecimal())));
}

// Turns the text in the box into a customer key by exact comparison with the names of the last
// search. Code that sets the customer itself, such as DBVeiculoExit and AbreConsultaCliente, must
// therefore fill both search lists before calling this; a name that is not in them clears the box
// and sets the customer to 0.
void TF_FrenteCaixa::CbClienteExit() {
  // A failure in a later step is shown here and does not reach the caller. What was done before it
  // stays, including the new customer key.
  try {
    const std::string nome = s(CbCliente->currentText());
    std::int64_t achado = 0;
    for (std::size_t i = 0; i < nomesBusca_.size(); ++i)
      if (nomesBusca_[i] == nome) {
        achado = clientesBusca_[i];
        break;
      }
    if (!achado) {
      CbCliente->clear();
      clientesBusca_.clear();
      nomesBusca_.clear();
      cliente = 0;
      return;
    }
    // Set before the steps below, because recuperaUltimoRegistro, the plate check and
    // vendedorDaCotacao all read this field.
    cliente = achado;
    LabelCliente->setText(q(nome));
    recuperaUltimoRegistro();
    // The plate: another customer's vehicle leaves the box; with a plate required the
    // customer's first vehicle (plate order) is chosen.
    const int v = DBVeiculo->currentIndex();
    if (v >= 0 && v < static_cast<int>(donoVeiculo_.size()) && donoVeiculo_[static_cast<std::size_t>(v)] != cliente)
      DBVeiculo->setCurrentIndex(-1);
    if (definicao("FrenteCaixaObrigatorioPlaca") == "SIM")
      for (std::size_t i = 0; i < donoVeiculo_.size(); ++i)
        if (donoVeiculo_[i] == cliente) {
          DBVeiculo->setCurrentIndex(static_cast<int>(i));
          break;
        }
    if (definicao("DefiniVendedorObrigCotacao") == "SIM") vendedorDaCotacao();
  } catch (const std::exception& e) {
    ui::showError("CbClienteExit", e.what());
  }
}

// The seller of the customer's latest phone quotation goes into the sale; the phones by
// which it was recognised are recorded for the user's own seller.
void TF_FrenteCaixa::vendedorDaCotacao() {
  const auto c = vendas::CotacaoRecenteDoCliente(conn_, cliente, agora());
  if (!c) return;
  const std::int64_t proprio = vendedorDoUsuario();
  if (proprio > 0 && proprio != c->operador) {
    try {
      vendas::AssociaCotacaoCliente(conn_, *c, cliente, proprio, agora());
    } catch (const std::exception& e) {
      ui::showError("associar cotação x cliente pelo fone", e.what());
      // If the association cannot be recorded, the sale keeps its seller and the seller box its
      // enabled state.
      return;
    }
    ui::showMessage("Cliente indicado é do vendedor " +
                        lib::RetornaValorCampo(conn_, "Nome", "tvend", "Controle", std::to_string(c->operador)) + ".",
                    ui::Icon::Exclamation);
    selecionaVendedor(c->operador);
    LabelVendedor->setText(DbVendedor->currentText());
  }
  // Full access always leaves the seller open to change. Other users need the permission held
  // under TF_Orc and must be the quotation's own seller: with own seller 7 and a quotation of
  // seller 9, the box is locked.
  DbVendedor->setEnabled(acessoCompleto() || (VerificaPermissaoSilenciosa(conn_, "Funcao Alt. Vendedor", "TF_Orc") &&
                                              proprio == c->operador));
}

void TF_FrenteCaixa::DBVeiculoExit() {
  const int v = DBVeiculo->currentIndex();
  if (v < 0 || v >= static_cast<int>(donoVeiculo_.size())) return;
  const std::int64_t dono = donoVeiculo_[static_cast<std::size_t>(v)];
  const std::string nome = nomeCliente(std::to_string(dono));
  if (nome.empty()) return;
  // The lists are cut down to the owner so that CbClienteExit finds the name; after a search for
  // someone else it would clear the customer instead. The plate stays through its ownership check,
  // as its owner becomes the current customer.
  clientesBusca_ = {dono};
  nomesBusca_ = {nome};
  CbCliente->setEditText(q(nome));
  CbClienteExit();
}

void TF_FrenteCaixa::EditNumeroExit() {
  const std::string n = s(EditNumero->text().trimmed());
  if (n.empty()) return;
  EditNumero->setText(q(lib::CompletaZeros6(n)));
  // The number is read back from the field, so the padded form is the one searched. The document
  // type is not part of the condition: a number used by any type counts as taken.
  if (conn_.query("Select Numero From tvenda Where Numero = :pNumero", {{"pNumero", s(EditNumero->text())}}).empty())
    return;
  // The other sale's lock is that sale's business: only this sale ends.
  ui::showMessage(vendas::TextoNumeroExistente(), ui::Icon::Error);
  // Cancelav then runs under the status of a new sale, even when a stored one was being altered.
  Status = "Inserindo";
  Cancelav();
}

// Loads the header, then the items, then the defect returns, and shows the rows last. Items and
// returns are appended, so both lists must be empty on entry or the old rows would mix with the
// stored ones. A sale that is not found leaves the screen untouched.
void TF_FrenteCaixa::populaEdits(const std::string& documento, const std::string& numero) {
  auto h = conn_.query(
      "SELECT tvenda.*, tcli.Nome FROM tvenda LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE "
      "tvenda.Documento = :pD AND tvenda.Numero = :pN",
      {{"pD", documento}, {"pN", numero}});
  if (h.empty()) return;
  const auto& o = h[0];
  cliente = o["Cliente"].asInt();
  // With this customer as the only search entry, leaving the customer field finds the name again
  // instead of clearing it.
  clientesBusca_ = {cliente};
  nomesBusca_ = {o["Nome"].asString()};
  CbCliente->setEditText(q(o["Nome"].asString()));
  LabelCliente->setText(q(o["Nome"].asString()));
  EditDoc->setCurrentIndex(documento == "NC" ? 0 : EditDoc->currentIndex());
  EditNumero->setText(q(numero));
  const auto d = o["Data"].asDate();
  EditData->setDate(QDate(d.year, d.month, d.day));
  selecionaVendedor(o["Vendedor"].asInt());
  LabelVendedor->setText(DbVendedor->currentText());
  const std::string frete = o["TipoFrete"].asString();
  // An empty type or "9" selects entry 3 and skips the carrier and volume fields. Other values
  // serve directly as the list index, so "1" selects entry 1, and text that is not a number falls
  // back to 3.
  if (!frete.empty() && frete != "9") {
    EditFrete->setCurrentIndex(rtl::StrToIntDef(frete, 3));
    for (std::size_t i = 0; i < transportadoras_.size(); ++i)
      if (transportadoras_[i] == o["Transportadora"].asInt()) DBTransportadora->setCurrentIndex(static_cast<int>(i));
    EditVolume->setText(q(o["TipoVolume"].asString()));
    EditQtdFrete->setText(q(o["QuantidadeVolume"].asString()));
  } else {
    EditFrete->setCurrentIndex(3);
  }
  if (!o["Placa"].asString().empty()) {
    // A plate missing from the list gives index -1, which leaves no vehicle chosen; the mileage is
    // still filled in.
    DBVeiculo->setCurrentIndex(DBVeiculo->findText(q(o["Placa"].asString())));
    EditKm->setText(q(o["Km"].asString()));
  }
  EditValorST->setText(q(vendas::Dinheiro(o["ST"].asDecimal())));
  EditValorFrete->setText(q(vendas::Dinheiro(o["Frete"].asDecimal())));
  EditValorSeguro->setText(q(vendas::Dinheiro(o["Seguro"].asDecimal())));
  EditOutrasDesp->setText(q(vendas::Dinheiro(o["Outros"].asDecimal())));
  EditValorIPI->setText(q(vendas::Dinheiro(o["IPI"].asDecimal())));
  if (!o["Obs"].isNull()) MemoIC->setPlainText(q(o["Obs"].asString()));
  for (const auto& r : conn_.query(
           "SELECT titemvenda.NumMaterial, titemvenda.Produto, titemvenda.Custo, titemvenda.Quantidade, "
           "titemvenda.VlrDesconto, titemvenda.Mecanico, titemvenda.Extra, titemvenda.VlrMargem, titemvenda.CustoReal, "
           "titemvenda.Total, tproduto.CodigoFornecedor FROM titemvenda LEFT JOIN tproduto ON tproduto.Controle = "
           "titemvenda.NumMaterial WHERE titemvenda.Documento = :pD AND titemvenda.Numero = :pN ORDER BY "
           "titemvenda.NumItem",
           {{"pD", documento}, {"pN", numero}})) {
    vendas::ItemDocumento i;
    i.codigo = r["NumMaterial"].asInt();
    i.descricao = r["Produto"].asString();
    i.preco = r["Custo"].asDecimal();
    i.quantidade = r["Quantidade"].asDecimal();
    i.desconto = r["VlrDesconto"].asDecimal();
    i.extra = r["Extra"].asDecimal();
    if (visualizaMargem_) {
      i.vlrMargem = r["VlrMargem"].asDecimal();
      const auto total = r["Total"].asDecimal();
      // A line total of zero or less gets a zero margin, as no share can be taken of it.
      i.margem = total.isPositive() ? vendas::Participacao(i.vlrMargem, total) : rtl::Decimal();
    }
    // CustoReal covers the whole line while custoCoringa is per unit: a stored 30 with quantity 4
    // gives 7,5. The quantity test keeps the division away from zero.
    if (std::to_string(i.codigo) == coringas_.produto && i.quantidade.isPositive())
      i.custoCoringa = r["CustoReal"].asDecimal().dividedBy(i.quantidade, 4);
    for (std::size_t m = 0; m < mecanicos_.size(); ++m)
      if (mecanicos_[m] == r["Mecanico"].asInt()) i.mecanico = nomesMecanicos_[m];
    // Runs once price, quantity, discount and extra are filled in. The stored Total is not copied
    // to the row; it serves only the margin above.
    vendas::CalculaItem(i);
    // Kept for CupomTela, which takes supplier codes from this map and does no query.
    fornecedores_[i.codigo] = r["CodigoFornecedor"].asString();
    itens.push_back(i);
  }
  // GravarItem looks in this list for the product's code, so an origin indicated when the sale was
  // first made still counts while it is altered.
  for (const auto& r : conn_.query(
           "SELECT NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, NumItemOrigem, MecOrigem FROM tretornodefeito WHERE "
           "Documento = :pD AND Numero = :pN",
           {{"pD", documento}, {"pN", numero}}))
    retornos.push_back({r["NumMaterial"].asInt(), r["DocOrigem"].asString(), r["NumOrigem"].asString(),
                        r["NumMatOrigem"].asInt(), r["NumItemOrigem"].asInt(), r["MecOrigem"].asInt()});
  mostraItens();
}
