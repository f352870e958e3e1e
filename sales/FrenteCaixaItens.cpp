// TF_FrenteCaixa: the code field (removal, jokers, supermarket mode), the recording of a
// line, the header discount, the totals and the receipt tape, and the three lookups.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <algorithm>

#include "access/Permissao.h"
#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/staff/FConVendedor.h"
#include "sales/ConsultasDocumento.h"
#include "sales/FFrenteCaixa.h"
#include "sales/FRetornoDefeitoSeleciona.h"
#include "sales/ItemProduto.h"

using rtl::Decimal;

namespace {

constexpr const char* kTela = "TF_FrenteCaixa";
QString q(const std::string& t) { return QString::fromStdString(t); }
std::string s(const QString& t) { return t.toStdString(); }

}  // namespace

void TF_FrenteCaixa::removeItem(const std::string& texto) {
  const std::string codigo = lib::RemoveMascara(texto);
  EditCodigo->setText(q(codigo));
  const auto p = vendas::LocalizaProdutoPorOrdem(conn_, codigo);
  std::optional<std::size_t> ultima;
  for (std::size_t i = 0; p && i < itens.size(); ++i)
    if (itens[i].codigo == p->controle) ultima = i;
  if (!ultima) {
    ui::showMessage("O Item que você esta tentando excluir não foi localizado nesta venda.", ui::Icon::Exclamation);
  } else {
    itens.erase(itens.begin() + static_cast<std::ptrdiff_t>(*ultima));
    mostraItens();
    CalculaTotal();
  }
  EditCodigo->clear();
  EditCodigo->setFocus();
}

void TF_FrenteCaixa::EditCodigoExit() {
  const std::string texto = s(EditCodigo->text());
  if (!texto.empty() && texto[0] == '-') return removeItem(texto);
  if (!codigoNovo(texto)) return;
  const vendas::Coringa k = supermercado_ ? vendas::Coringa::Nenhum : coringas_.tipo(texto);
  if (k == vendas::Coringa::Calcao) {
    ui::showMessage("Erro: Não é permitido lancar produto calção fora do orçamento.", ui::Icon::Error);
    EditCodigo->clear();
    EditCodigo->setFocus();
    return;
  }
  if (k != vendas::Coringa::Nenhum) {
    const auto p = leProduto(texto, k);
    if (!p) return;
    fornecedores_[p->controle] = p->codigoFornecedor;
    // An existing joker line may be taken up again instead of a new one.
    std::vector<std::size_t> linhas;
    for (std::size_t i = 0; i < itens.size(); ++i)
      if (itens[i].codigo == p->controle) linhas.push_back(i);
    if (!linhas.empty() && !ui::confirm("Deseja Inserir Novo Item?")) {
      for (const std::size_t i : linhas) {
        if (!ui::confirm("Deseja alterar o item " + itens[i].descricao + "?")) continue;
        abreLinha(*p, k, i);
        auto& it = itens[i];
        if (auto d = ui::inputBox("Personalize a descrição como quiser", "Personalize a descrição como quiser",
                                  it.descricao);
            d && !d->empty())
          it.descricao = s(q(*d).toUpper());
        if (k == vendas::Coringa::Produto) {
          const auto c = ui::inputBox("Personalize o valor de custo unitario", "Personalize o valor de custo unitario",
                                      vendas::Dinheiro(it.custoCoringa));
          const Decimal v = c ? Decimal::parseDisplay(*c).value_or(it.custoCoringa) : it.custoCoringa;
          it.custoCoringa = v.isPositive() ? v : Decimal();
        }
        mostraItens();
        LabelProduto->setText(q(p->produto));
        mostraFoto(p->controle);
        return;
      }
      EditCodigo->clear();
      EditCodigo->setFocus();
      incompleto = false;
      return;
    }
    abreLinha(*p, k, std::nullopt);
    LabelProduto->setText(q(p->produto));
    mostraFoto(p->controle);
    return;
  }
  auto p = vendas::LocalizaProdutoPorOrdem(conn_, texto);
  if (!p) {
    // Not found: the product lookup, whose choice is entered as if it had been typed; a
    // product picked there opens its line for the quantity.
    lido_ = false;
    const bool escolhido =
        vendas::ConsultaProdutoDoDocumento(conn_, this, "frente", EditCodigo, q(texto), mostraConsulta);
    activateWindow();  // the keyboard back from the lookup, also without a window manager
    if (escolhido && !EditCodigo->text().isEmpty()) {
      EditCodigoExit();
      return;
    }
    EditCodigo->setFocus();
    return;
  }
  produto_ = p;
  EditCodigo->setText(q(std::to_string(p->controle)));
  fornecedores_[p->controle] = p->codigoFornecedor;
  LabelProduto->setText(q(p->produto));
  mostraFoto(p->foto);
  if (supermercado_ || lido_) {
    // Every scan is a new line, recorded at once with the quantity given; outside the
    // supermarket mode the quantity passes the field's checks first.
    const QString qtd = EditQtd->text();
    abreLinha(*p, k, std::nullopt);
    EditQtd->setText(qtd.isEmpty() ? "1" : qtd);
    if (!supermercado_) {
      saiQuantidade();
      if (EditQtd->text().isEmpty()) return;
    }
    calculaItem();
    GravarItem();
    // A recording stopped at the code field lets its line go, as coming back to it does.
    if (incompleto && EditCodigo->hasFocus()) entraCodigo();
    return;
  }
  abreLinha(*p, k, vendas::LinhaDoProduto(itens, p->controle));
}

void TF_FrenteCaixa::CodigoLido() {
  lido_ = true;
  EditCodigoExit();
  lido_ = false;
  if (incompleto && EditCodigo->hasFocus()) EditQtd->setFocus();
}

void TF_FrenteCaixa::GravarItem() {
  auto recusa = [](QWidget* foco, const std::string& texto) {
    ui::showMessage(texto, ui::Icon::Error);
    foco->setFocus();
  };
  if (EditCodigo->text().isEmpty() || !linha || *linha >= itens.size())
    return recusa(EditCodigo, "O Codigo tem que ser preenchido.");
  if (!valor(EditQtd).isPositive()) return recusa(EditQtd, "A Quantidade tem que ser maior que 0.");
  if (!vendas::QuantidadeNoLimite(valor(EditQtd))) return recusa(EditQtd, vendas::kQuantidadeForaDoLimite);
  if (EditCusto->text().isEmpty()) return recusa(EditCusto, "O Valor unitario não pode ser vazio.");
  const std::string placa = DBVeiculo->currentIndex() >= 0 ? s(DBVeiculo->currentText()) : std::string();
  const std::int64_t codigo = itens[*linha].codigo;
  if (!verificaGravaItem(placa, DBVeiculo, agora().date)) return;
  const vendas::ProdutoItem* produto = produtoDaLinha();
  // The earlier item that came back with a defect, for the defect-return group.
  const std::string& defeito = configuracoes_.grupoDefeito;
  if (!defeito.empty() && DBVeiculo->currentIndex() >= 0 && configuracoes_.indicaOrigemDefeito == "SIM" && produto &&
      std::to_string(produto->grupo) == defeito) {
    TF_RetornoDefeitoSeleciona d(conn_, placa, codigo, retornos, this);
    mostraDialogo(d);
    if (d.indicado) retornos = d.FDMemTableRetornoDefeito;
    if (std::none_of(retornos.begin(), retornos.end(), [&](const auto& x) { return x.numMaterial == codigo; }))
      return recusa(EditCodigo, "Obrigatorio indicar o item que apresentou defeito.");
  }
  calculaItem();
  const std::string descricao = itens[*linha].descricao;
  // What the durability prompt needs, kept before the row is let go.
  const std::optional<vendas::ProdutoItem> lido = produto ? std::optional<vendas::ProdutoItem>(*produto) : std::nullopt;
  vendas::CompletaLinha(conn_, itens, *linha, coringas_, visualizaMargem_, produto);
  limpaItem();
  EditQtd->setText("1");
  mostraItens();
  CalculaTotal();
  if (TipoSistema == "1" && configuracoes_.confereDurabilidade == "SIM" && lido &&
      (!lido->durabilidade || !lido->validade))
    pedeDurabilidade({codigo, descricao, lido->durabilidade.value_or(""), lido->validade.value_or("")});
  // The keyboard comes back to the counter after a dialog, also where no window manager
  // gives it back.
  activateWindow();
  EditCodigo->setFocus();
}

void TF_FrenteCaixa::CalculaTotal() {
  const vendas::ValoresCabecalho v{valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro),
                                   valor(EditOutrasDesp), valor(EditValorIPI)};
  const auto t = vendas::CalculaTotal(itens, v);
  const auto hoje = agora();
  const QDate d = EditData->date();
  const auto linhas = vendas::CupomTela(
      empresa_, {s(EditDoc->currentText()), s(EditNumero->text()), {d.year(), d.month(), d.day()}, hoje.time}, itens,
      fornecedores_);
  mostraFita(linhas);
  EditValorDesconto->setText(q(vendas::Dinheiro(t.desconto)));
  LabelSubTotal->setText(q(vendas::Dinheiro(t.valor)));
  LabelDesconto->setText(q(vendas::Dinheiro(t.desconto)));
  LabelAcrescimo->setText(q(vendas::Dinheiro(v.st + v.frete + v.seguro + v.outras + v.ipi)));
  LabelTotalNota->setText(q(vendas::Dinheiro(t.total)));
  if (!incompleto) {
    LabelProduto->clear();
    fotoPadrao();
  }
}

void TF_FrenteCaixa::mostraFita(const std::vector<std::string>& linhas) {
  // Only the lines that changed are written again: the tape grows with every item, and
  // laying it all out again at each one made the last items the slowest to ring up.
  if (std::any_of(linhas.begin(), linhas.end(), [](const std::string& l) { return l.find('\n') != std::string::npos; })) {
    QStringList texto;
    for (const auto& l : linhas) texto << q(l);
    Cupom->setPlainText(texto.join('\n'));
    fita_.reset();
    return;
  }
  // The lines shown are kept beside the tape (nothing else writes it), so an unchanged
  // line costs a string comparison instead of reading its block back from the document.
  QTextDocument* d = Cupom->document();
  const int antes = fita_ ? static_cast<int>(fita_->size()) : Cupom->toPlainText().isEmpty() ? 0 : d->blockCount();
  const int n = static_cast<int>(linhas.size());
  QTextCursor c(d);
  c.beginEditBlock();
  for (int i = 0; i < std::min(antes, n); ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (fita_ && (*fita_)[k] == linhas[k]) continue;
    const QTextBlock b = d->findBlockByNumber(i);
    const QString nova = q(linhas[k]);
    if (!fita_ && b.text() == nova) continue;
    c.setPosition(b.position());
    c.setPosition(b.position() + b.length() - 1, QTextCursor::KeepAnchor);
    c.insertText(nova);
  }
  if (n < antes) {
    // The lines past the new end go, with the line break before them.
    c.setPosition(n == 0 ? 0 : d->findBlockByNumber(n - 1).position() + d->findBlockByNumber(n - 1).length() - 1);
    c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    c.removeSelectedText();
  } else if (n > antes) {
    QStringList novas;
    for (int i = antes; i < n; ++i) novas << q(linhas[static_cast<std::size_t>(i)]);
    c.movePosition(QTextCursor::End);
    c.insertText((antes > 0 ? "\n" : "") + novas.join('\n'));
  }
  c.endEditBlock();
  fita_ = linhas;
}

void TF_FrenteCaixa::ValorCabecalhoExit(QLineEdit* e) {
  if (e->text().trimmed().isEmpty()) e->setText("0");
  e->setText(q(vendas::Dinheiro(valor(e))));
  CalculaTotal();
}

void TF_FrenteCaixa::EditValorDescontoExit() {
  if (EditValorDesconto->text().trimmed().isEmpty()) EditValorDesconto->setText("0");
  const Decimal d = valor(EditValorDesconto);
  if (d != vendas::CalculaTotal(itens, {}).desconto) {
    auto espalhado = itens;
    vendas::RateiaDesconto(espalhado, d);
    // Spread, each row is held to its product's maximum like an item's own discount.
    if (const auto r = vendas::RecusaDescontoDasLinhas(conn_, espalhado)) {
      ui::showMessage(*r, ui::Icon::Error);
    } else {
      for (auto& i : espalhado)
        if (visualizaMargem_) {
          auto pr = conn_.query("SELECT Custo FROM tproduto WHERE Controle = :pC", {{"pC", i.codigo}});
          if (!pr.empty()) {
            const auto m = vendas::CalculaMargem(i.total, i.quantidade, pr[0]["Custo"].asDecimal());
            i.vlrMargem = m.valor;
            i.margem = m.percentual;
          }
        }
      itens = std::move(espalhado);
      mostraItens();
    }
  }
  CalculaTotal();
}

void TF_FrenteCaixa::EditValorDescontoP() {
  const Decimal p = valor(EditValorDesconto);
  EditValorDesconto->setText(q(vendas::Dinheiro(vendas::DescontoCabecalhoPercentual(itens, p))));
  EditOutrasDesp->setFocus();
}

void TF_FrenteCaixa::AbreConsultaProduto() {
  if (Status != "Inserindo" && Status != "Alterando") {
    vendas::ConsultaProdutoDoDocumento(conn_, this, "", EditCodigo, EditCodigo->text(), mostraConsulta);
    return;
  }
  if (vendas::ConsultaProdutoDoDocumento(conn_, this, "frente", EditCodigo, EditCodigo->text(), mostraConsulta))
    EditCodigoExit();
  activateWindow();  // the keyboard back from the lookup, also without a window manager
  if (!incompleto) EditCodigo->setFocus();
  else focaQuantidadeAposConsulta();
}

void TF_FrenteCaixa::AbreConsultaCliente() {
  const bool venda = Status == "Inserindo" || Status == "Alterando";
  if (!vendas::ConsultaClienteDoDocumento(conn_, this, venda ? "F_FrenteCaixa" : "", CbCliente, mostraConsulta) ||
      !venda)
    return;
  cliente = property("Cliente").toLongLong();
  const std::string nome = nomeCliente(std::to_string(cliente));
  clientesBusca_ = {cliente};
  nomesBusca_ = {nome};
  CbCliente->setEditText(q(nome));
  LabelCliente->setText(q(nome));
  CbClienteExit();
}

void TF_FrenteCaixa::AbreConsultaVendedor() {
  if (definicao("DefiniVendedorAuto") == "SIM") return;
  const bool venda = Status == "Inserindo" || Status == "Alterando";
  ConsultaVendedor() = venda ? "frente" : "";
  const QPointer<QWidget> foco = focusWidget();
  // The picker lists the sellers active now; the sale's list is read again so that one
  // activated since the sale began can be chosen.
  if (venda) {
    const auto atual = vendedorSelecionado();
    carregaVendedores();
    selecionaVendedor(atual);
  }
  // The picker frees itself when it closes: made on the heap, freed here only if still open.
  QPointer<TF_ConVendedor> d = new TF_ConVendedor(conn_, this);
  mostraConsulta(*d);
  delete d.data();
  ConsultaVendedor().clear();
  // The keyboard comes back to the counter, also where no window manager gives it back.
  activateWindow();
  if (foco) foco->setFocus();
}
