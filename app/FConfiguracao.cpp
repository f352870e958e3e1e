/*
 * Lists the settings of tconfiguracao and opens one at a time for viewing or altering, with the
 * editor chosen from its key. Consulta() fills the grid and linhas_ together, linhaAtual() turns
 * the current grid row back into a record, and preencheEdicao() reloads that record into the edit
 * page, keeping its key and number in chave_ and editando_. An alteration takes a record lock
 * before the page opens, and Salvar() or Cancelar() ends it. The menu actions stand apart from
 * that cycle: they change Vorlen.ini through gravaIni(), release a lock or start the table
 * conversion.
 */
#include "app/FConfiguracao.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <set>

#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConfigIni.h"
#include "app/ConverteTabelas.h"
#include "app/FRConfiguracao.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace {

constexpr const char* kTela = "TF_Configuracao";

// Keys whose value is typed freely. The set is built once, on the first call, and matched by exact
// spelling, so an irregular name such as "RelatorioVendavendNomenclaturaTitulo", with a small v,
// must stay as it is. A key found neither here nor in chavesImpressora() gets the SIM/NAO list,
// which cannot show a stored text such as "15".
const std::set<std::string>& chavesTexto() {
  static const std::set<std::string> k{
      "ProdutoRegraDesmembramento", "ProdutoDestacaVermelhoVendaNaoRealizada", "ProdutoGenericoCoringa",
      "ProdutoMaoDeObraCoringa", "ProdutoProdutoCoringa", "ProdutoGrupoServicoMaoObra", "ProdutoGrupoGarantiaTotal",
      "FilialCompNotaComplementarVendedorPadrao", "ComplementarNaoPermiteEntradaNatOperacao",
      "ProdutoGrupoRevisaoGratuita", "ProdutoGrupoRetornoDefeito", "DefiniQtdDiasPosVendaRevisaoGratuita",
      "DefiniComissaoVendedorLucroLiquido", "DefiniComissaoMecanicoLucroLiquido",
      "DefiniGrupoExlcComisMecVendLucroLiquido", "DefiniContaCaixaMovIntegralDinheiro", "TamanhoEnvioBackupEmail",
      "ProdutoDestacaAmareloVendaNaoRealizada", "DefiniContaCaixaSuprimentoDinheiro",
      "DefiniContaCaixaSangriaDinheiro", "DefiniHorarioFechaSistema", "DefiniHorarioToleranciaFechamentoCaixa",
      "DefiniTipoPgtCompraImportaXMLParcelas", "DefiniQtdHorasAssociarCotacao",
      "DefiniContaCaixaSangriaDinheiroReaproveita", "DefiniGrupoExlcDefiAutoMecOrcVend", "DefiniGrupoSucataCarcaca",
      "ProdutoCalcaoCoringa", "ImpressoraPadraoCupomNaoFiscalMargem", "ClienteCadastroLimiteConsulta",
      "ClienteConsultaLimiteConsulta", "VendaNF-eEnderecoEntrega", "VendaBalcaoNF-eEnderecoEntrega",
      "ComplementarNF-eEnderecoEntrega", "VendaDefiniAutoClientePadrao", "VendaBalcaoDefiniAutoClientePadrao",
      "ClienteEmailPadraoLiberado", "NFeForcarGerarTagRejeicao938", "DefiniGrupoExlcRelQtdMecVend",
      "ComplementarEntradaNatOperacaoAltDataUltCompra", "ComplementarSaidaNatOperacaoAltDataUltVenda",
      "ImpressoraExtratoSATMFELarguraBobina", "ImpressoraExtratoSATMFEMargemSuperior",
      "ImpressoraExtratoSATMFEMargemInferior", "ImpressoraExtratoSATMFEMargemEsquerda",
      "ImpressoraExtratoSATMFEMargemDireita", "RecebimentoTipoPgtFechamentoRapido",
      "ModoOperacaoPadraoVorlenTipoSistema", "ListarTipoCadastroVeiculoTabelaFipe",
      "RelatorioVendaMecNomenclaturaTitulo", "RelatorioVendavendNomenclaturaTitulo",
      "RelatorioVendaMecNomenclaturaNome", "RelatorioVendaVendNomenclaturaNome", "ContaPagarModeloRelatorio",
      "FrenteCaixaDefiniAutoClientePadrao", "FrenteCaixaImprimeCupomSemPerguntar", "CompraFornPergPercAbatCustoMedio",
      "PedidoFornPergPercAbatCustoMedio", "NFSeInformaCodigoCancelamento", "VendaOrcModeloImpressaoA4",
      "EtiquetasImpCupomNaoFiscalQtdEspaco", "VendaOrcModeloImpressaoCupomNaoFiscal",
      "VendaOrcImpCupomNaoFiscalQtdEspaco", "PontoDataHoraRelatorioFechamentoJornada", "VendaCliPergNumPedNumItemXML",
      "MalaDiretaInteressadoDefiniAutoClientePadrao"};
  return k;
}

// Keys whose value is a printer name. "ImpressoraPadraoCupomNaoFiscalMargem" begins like the first
// key here but belongs to chavesTexto(), because only whole keys match.
const std::set<std::string>& chavesImpressora() {
  static const std::set<std::string> k{"ImpressoraPadraoCupomNaoFiscal", "ImpressoraExtratoSATMFENomeImpressora",
                                       "EtiquetasImpPadraoCupomNaoFiscal"};
  return k;
}

void aviso(const char* texto) { ui::showMessage(texto, ui::Icon::Exclamation); }
void erro(const char* texto) { ui::showMessage(texto, ui::Icon::Error); }

const char* const kNaoExiste = "O Registro que você selecionou não existe no Banco de Dados.";

// Runs the dialog modally and copies the name out before the local QPrinter is destroyed. The
// callers take nullopt as "change nothing".
std::optional<std::string> impressoraDoDialogo() {
  QPrinter printer;
  QPrintDialog dlg(&printer);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return printer.printerName().toStdString();
}

}  // namespace

// preencheEdicao() and Salvar() both ask here, so the editor that is shown and the editor that is
// read back agree for the same key.
TipoDefinicao TipoDaConfiguracao(const std::string& chave) {
  if (chavesTexto().count(chave)) return TipoDefinicao::Texto;
  if (chavesImpressora().count(chave)) return TipoDefinicao::Impressora;
  return TipoDefinicao::SimNao;
}

std::function<void(const std::string&, const std::optional<std::string>&)>& ConfiguracaoAlterada() {
  static std::function<void(const std::string&, const std::optional<std::string>&)> f;
  return f;
}

// The field names given to the base have the same order as colunas in Consulta(), because the
// position chosen in ComboBoxCampos is used there as an index.
TF_Configuracao::TF_Configuracao(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Central de Configuração",
                     {"Todos Pesquisáveis", "Controle", "Modulo", "Descrição", "Configuração"}, parent),
      EscolheImpressora(impressoraDoDialogo),
      MostraPreview([](report::Document d) { report::preview(std::move(d)); }),
      AbrePlanilha([](const std::filesystem::path& p) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(p.string())));
      }),
      PastaIni(os::programFolder()) {
  setObjectName(kTela);
  setWindowState(Qt::WindowMaximized);
  BotaoInserir->setEnabled(false);
  BotaoExcluir->setEnabled(false);

  auto edit = [this](const char* nome) {
    auto* e = new QLineEdit(PanelPrincipal);
    e->setObjectName(nome);
    return e;
  };
  EditControle = edit("EditControle");
  EditControle->setReadOnly(true);
  EditModulo = edit("EditModulo");
  EditModulo->setReadOnly(true);
  MemoDescricao = new QPlainTextEdit(PanelPrincipal);
  MemoDescricao->setObjectName("MemoDescricao");
  MemoDescricao->setReadOnly(true);
  ComboBoxDefinicao = new QComboBox(PanelPrincipal);
  ComboBoxDefinicao->setObjectName("ComboBoxDefinicao");
  ComboBoxDefinicao->addItems({"SIM", "NAO"});
  EditDefinicao = edit("EditDefinicao");
  EditDefinicao->setMaxLength(100);
  BotaoImpProcurar = new QPushButton("Procurar", PanelPrincipal);
  BotaoImpProcurar->setObjectName("BotaoImpProcurar");
  BotaoImpProcurar->setToolTip("Indicar impressora\nClique para indicar uma impressora.");
  BotaoImpProcurar->setAutoDefault(false);
  BotaoImpExcluir = new QPushButton("Excluir", PanelPrincipal);
  BotaoImpExcluir->setObjectName("BotaoImpExcluir");
  BotaoImpExcluir->setToolTip("Excluir impressora\nClique para excluir a impressora indicada.");
  BotaoImpExcluir->setAutoDefault(false);
  auto* valor = new QHBoxLayout;
  valor->addWidget(ComboBoxDefinicao);
  valor->addWidget(EditDefinicao, 1);
  valor->addWidget(BotaoImpProcurar);
  valor->addWidget(BotaoImpExcluir);
  auto* form = new QFormLayout(PanelPrincipal);
  form->addRow("Controle", EditControle);
  form->addRow("Modulo", EditModulo);
  form->addRow("Descrição", MemoDescricao);
  form->addRow("Definição", valor);
  limpaEdicao();

  connect(BotaoImpProcurar, &QPushButton::clicked, this, [this] {
    if (auto nome = EscolheImpressora()) EditDefinicao->setText(QString::fromStdString(*nome));
  });
  connect(BotaoImpExcluir, &QPushButton::clicked, EditDefinicao, &QLineEdit::clear);
  // A new field choice starts with an empty filter.
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] {
    if (EditCriterioRapido->text().isEmpty()) return;
    // The blocker silences the signals of clear(), so the list is queried once, by the call below,
    // and not also by whatever listens to the field's text.
    const QSignalBlocker b(EditCriterioRapido);
    EditCriterioRapido->clear();
    consultar();
  });
  connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { atualizaAlterar(); });

  // The release of a lock is guarded here like the alteration it undoes.
  QObject::disconnect(EfetuarDesbloqueio, &QAction::triggered, this, nullptr);
  // Connected only after the disconnect above, which removes the connections from this signal to
  // this window and would take the new one with it.
  connect(EfetuarDesbloqueio, &QAction::triggered, this, [this] { efetuaDesbloqueio(); });
  // The menu is found through the action itself, so EfetuarDesbloqueio must already have been
  // added to it, and that menu must be the first object associated with the action.
  auto* outros = qobject_cast<QMenu*>(EfetuarDesbloqueio->associatedObjects().value(0));
  auto* arquivo = outros->addMenu("Configurar arquivo Vorlen.ini");
  ModificararquivoVorlenini1 = arquivo->menuAction();
  ModificararquivoVorlenini1->setObjectName("ModificararquivoVorlenini1");
  auto acao = [this](QMenu* m, const char* nome, const char* texto, std::function<void()> f) {
    auto* a = m->addAction(texto);
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, std::move(f));
    return a;
  };
  auto* digital = arquivo->addMenu("[Leitor Biometrico]")->addMenu("Digital");
  IDBio1 = acao(digital, "IDBio1", "IDBio",
                [this] { gravaIni([](ini::IniFile& f) { app::GravaLeitorBiometrico(f, "IDBio"); }); });
  DigitalPersona1 = acao(digital, "DigitalPersona1", "DigitalPersona", [this] {
    gravaIni([](ini::IniFile& f) { app::GravaLeitorBiometrico(f, "DigitalPersona"); });
  });
  auto* backup = arquivo->addMenu("[Outros]")->addMenu("Backup Local");
  BackupLocalSim1 = acao(backup, "BackupLocalSim1", "Sim",
                         [this] { gravaIni([](ini::IniFile& f) { app::GravaBackupLocal(f, true); }); });
  BackupLocalNao1 = acao(backup, "BackupLocalNao1", "Nao",
                         [this] { gravaIni([](ini::IniFile& f) { app::GravaBackupLocal(f, false); }); });
  auto* impressao = arquivo->addMenu("[Impressao]");
  CupomFiscal1 = acao(impressao, "CupomFiscal1", "Cupom Fiscal", [this] { gravaImpressoraIni(app::kChaveCupomFiscal); });
  CupomFiscal1->setVisible(false);
  CupomNaoFiscal1 = acao(impressao, "CupomNaoFiscal1", "Cupom Nao Fiscal",
                         [this] { gravaImpressoraIni(app::kChaveCupomNaoFiscal); });
  UsardaCentraldeConfiguracao1 = acao(impressao, "UsardaCentraldeConfiguracao1", "Usar da Central de Configuração",
                                      [this] { gravaIni(app::ApagaImpressoras); });
  ConverterTabelas1 = acao(outros, "ConverterTabelasMyISAMparaInnoDB1", "Converter tabelas MyISAM para InnoDB",
                           [this] { converteTabelas(); });

  consultar();
}

void TF_Configuracao::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  // A window can receive several show events, for instance when restored after being minimised.
  // Only the first sets the opening page, so a later one does not take the user away from a record
  // being edited.
  if (mostrado_) return;
  mostrado_ = true;
  PageControl->setCurrentWidget(PaginaGrid);
  setEstado("Navegando");
  atualizaAlterar();
  EditCriterioRapido->setFocus();
}

// Searches one column or, at position 0, four columns at once. Only names from the fixed table
// below enter the SQL text, while the pattern is bound as :pT. Position 3, for example, gives
// "Descricao LIKE :pT ORDER BY Descricao, Controle". Controle is cast to CHAR for the comparison
// but sorted uncast, so 9 comes before 10.
void TF_Configuracao::Consulta() {
  static const char* const colunas[] = {"", "Controle", "Modulo", "Descricao", "Configuracao"};
  const int campo = std::max(0, ComboBoxCampos->currentIndex());
  std::string sql = "SELECT Controle, Modulo, Descricao, Configuracao, Definicao, Ativo FROM tconfiguracao WHERE ";
  if (campo == 0)
    sql += "(CAST(Controle AS CHAR) LIKE :pT OR Modulo LIKE :pT OR Descricao LIKE :pT OR Configuracao LIKE :pT) "
           "ORDER BY Controle";
  else
    sql += std::string(campo == 1 ? "CAST(Controle AS CHAR)" : colunas[campo]) + " LIKE :pT ORDER BY " +
           colunas[campo] + ", Controle";
  auto r = conn_.query(sql, {{"pT", padrao()}});
  linhas_.clear();
  // linhas_ has the same order as the grid, so row n of one is row n of the other; reordering one
  // alone would make linhaAtual() return the wrong record. A row is inactive only when Ativo is
  // exactly "N".
  for (const auto& l : r) linhas_.push_back({l["Controle"].asInt(), l["Configuracao"].asString(), l["Ativo"].asString() != "N"});
  preencheGrade(r, {"Controle", "Modulo", "Descrição", "Definição"}, {"Controle", "Modulo", "Descricao", "Definicao"});
  atualizaAlterar();
}

// Gives null when the grid has no current row or the row lies outside linhas_. The pointer goes
// into linhas_ and dies at the next Consulta(), so callers that query again first copy what they
// need.
const TF_Configuracao::Linha* TF_Configuracao::linhaAtual() const {
  const int r = DBGrid1->currentRow();
  if (r < 0 || r >= static_cast<int>(linhas_.size())) return nullptr;
  return &linhas_[static_cast<std::size_t>(r)];
}

void TF_Configuracao::atualizaAlterar() {
  const Linha* l = linhaAtual();
  BotaoAlterar->setEnabled(l && l->ativo);
}

// Brings the edit page back to empty: 0 in editando_ and an empty chave_ mean that no record is
// loaded. It does not touch the lock, so a lock still held has to be released first, while
// editando_ has the number.
void TF_Configuracao::limpaEdicao() {
  EditControle->clear();
  EditModulo->clear();
  MemoDescricao->clear();
  ComboBoxDefinicao->setCurrentIndex(-1);
  EditDefinicao->clear();
  ComboBoxDefinicao->hide();
  EditDefinicao->hide();
  BotaoImpProcurar->hide();
  BotaoImpExcluir->hide();
  chave_.clear();
  editando_ = 0;
}

void TF_Configuracao::habilitaEditores(bool habilitado) {
  for (QWidget* w : {static_cast<QWidget*>(ComboBoxDefinicao), static_cast<QWidget*>(EditDefinicao),
                     static_cast<QWidget*>(BotaoImpProcurar), static_cast<QWidget*>(BotaoImpExcluir)})
    w->setEnabled(habilitado);
}

// Returns true only with the page filled and chave_ and editando_ set. The number is copied before
// consultar() rebuilds linhas_, then looked up in the new list, since the record may have moved:
// one on row 4 is on row 3 after another was deleted above it.
bool TF_Configuracao::preencheEdicao() {
  const Linha* atual = linhaAtual();
  const std::int64_t controle = atual ? atual->controle : 0;
  limpaEdicao();
  consultar();
  int linha = -1;
  for (int i = 0; i < static_cast<int>(linhas_.size()); ++i)
    if (linhas_[static_cast<std::size_t>(i)].controle == controle) linha = i;
  // Also reached when the record still exists but no longer matches the filter, since only the
  // listed rows are searched.
  if (controle == 0 || linha < 0) {
    erro(kNaoExiste);
    return false;
  }
  DBGrid1->selectRow(linha);
  auto r = conn_.query("SELECT Controle, Modulo, Descricao, Configuracao, Definicao FROM tconfiguracao "
                       "WHERE Controle = :pC",
                       {{"pC", controle}});
  if (r.empty()) {
    erro(kNaoExiste);
    return false;
  }
  editando_ = controle;
  chave_ = r[0]["Configuracao"].asString();
  EditControle->setText(QString::fromStdString(r[0]["Controle"].asString()));
  EditModulo->setText(QString::fromStdString(r[0]["Modulo"].asString()));
  MemoDescricao->setPlainText(QString::fromStdString(r[0]["Descricao"].asString()));
  const std::string valor = r[0]["Definicao"].asString();
  switch (TipoDaConfiguracao(chave_)) {
    // A printer setting uses the text field too, so this case adds the two buttons and falls
    // through to fill and show the field.
    case TipoDefinicao::Impressora:
      BotaoImpProcurar->show();
      BotaoImpExcluir->show();
      [[fallthrough]];
    case TipoDefinicao::Texto:
      EditDefinicao->setText(QString::fromStdString(valor));
      EditDefinicao->show();
      break;
    case TipoDefinicao::SimNao:
      // The numbers follow the order in which the constructor adds the items. Another stored value
      // leaves nothing selected, rather than showing a choice the database does not hold.
      ComboBoxDefinicao->setCurrentIndex(valor == "SIM" ? 0 : valor == "NAO" ? 1 : -1);
      ComboBoxDefinicao->show();
      break;
  }
  return true;
}

// Works as a switch: called while a record is being viewed, it closes the page. Viewing takes no
// lock, so there is none to release on the way out.
void TF_Configuracao::Visualizar() {
  if (Estado() == "Visualizando") {
    limpaEdicao();
    voltaLista(false);
    return;
  }
  if (!VerificaPermissao(conn_, "Botao Visualizar", kTela)) return;
  try {
    setEstado("Visualizando");
    if (!preencheEdicao()) {
      voltaLista(false);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError("visualizar registro de Configuração", e.what());
    limpaEdicao();
    voltaLista(false);
    return;
  }
  habilitaEditores(false);
  PageControl->setCurrentWidget(PaginaEdits);
}

// Checks permission, active row and lock, loads the record, and opens the page only once
// TomaBloqueio() has succeeded. From then on the lock has to be given up again: refusing the
// confirmation leads to desisteDaAlteracao(). The number is kept by value because the reload
// rebuilds linhas_.
void TF_Configuracao::Alterar() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  const Linha* atual = linhaAtual();
  if (!atual || !atual->ativo) return;
  const std::int64_t controle = atual->controle;
  try {
    auto trava = lib::LeBloqueio(conn_, "Configuracao", std::to_string(controle));
    if (!trava) {
      erro(kNaoExiste);
      consultar();
      return;
    }
    if (*trava == "A") return aviso("Este registro esta sendo alterado por outro usuario.");
    if (*trava == "E") return aviso("Este registro esta sendo excluido por outro usuario.");
    // "N" is how older releases marked a released lock: free.
    if (*trava == "N") lib::Desbloqueia(conn_, "Configuracao", std::to_string(controle));
    setEstado("Alterando");
    if (!preencheEdicao()) {
      voltaLista(false);
      return;
    }
    // Another user can take the lock between the read above and this call, so this result is the
    // one that decides. Losing here clears the page already filled and goes back to the list.
    if (!lib::TomaBloqueio(conn_, "Configuracao", std::to_string(controle), "A")) {
      aviso("Este registro esta sendo alterado por outro usuario.");
      limpaEdicao();
      voltaLista(false);
      return;
    }
  } catch (const std::exception& e) {
    ui::showError("alterar registro de Configuração", e.what());
    limpaEdicao();
    voltaLista(false);
    return;
  }
  habilitaEditores(true);
  PageControl->setCurrentWidget(PaginaEdits);
  if (ui::confirm("Atenção leia como funciona a Alteração de uma Configuração.\n\n"
                  "- Modificar uma Configuração pode implicar em como o sistema se comporta.\n"
                  "- Na referida configuração alterada.\n\n"
                  "Confirma a alteração do registro?")) {
    // isVisible() is true only when the parents are shown too, so this test depends on PaginaEdits
    // having been made current above. For a SIM/NAO key the text field is hidden and the list gets
    // the focus.
    if (EditDefinicao->isVisible()) EditDefinicao->setFocus();
    else ComboBoxDefinicao->setFocus();
    return;
  }
  desisteDaAlteracao(controle, "liberar registro de Configuração");
}

// An empty text field or a list without a choice leaves valor empty and stores NULL, not an empty
// string. When the UPDATE fails, the state, the lock and the typed value stay, so the user can
// save again or cancel.
void TF_Configuracao::Salvar() {
  if (Estado() != "Alterando") return;
  std::optional<std::string> valor;
  if (TipoDaConfiguracao(chave_) == TipoDefinicao::SimNao) {
    if (ComboBoxDefinicao->currentIndex() >= 0) valor = ComboBoxDefinicao->currentText().toStdString();
  } else if (!EditDefinicao->text().isEmpty()) {
    valor = EditDefinicao->text().toStdString();
  }
  try {
    // The row is found by its key, not by editando_, so rows sharing the key would all take the
    // new value.
    conn_.execute("UPDATE tconfiguracao SET Definicao = :pD WHERE Configuracao = :pC",
                  {{"pD", valor ? db::Param(*valor) : db::Param(nullptr)}, {"pC", chave_}});
  } catch (const std::exception& e) {
    ui::showError("atualizar registro de Configuração", e.what());
    return;
  }
  // Called only after the UPDATE went through, and before salvo(), while chave_ still names the
  // setting.
  if (auto& aplica = ConfiguracaoAlterada()) aplica(chave_, valor);
  salvo(false, editando_, "liberar registro de Configuração");
}

void TF_Configuracao::Cancelar() {
  // Only an alteration holds a lock. It is released before limpaEdicao() sets editando_ back to 0.
  if (Estado() == "Alterando" && editando_ != 0) liberaBloqueio(editando_, "liberar registro de Configuração");
  limpaEdicao();
  voltaLista(false);
}

void TF_Configuracao::Imprimir() {
  if (gradeVazia("Selecione o registro que deseja imprimir.", true)) return;
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  report::Document doc;
  try {
    // espera lives until the end of the try block, so the wait window is gone before the preview
    // opens; from the edit page none is shown.
    auto espera = naEdicao ? nullptr : ui::openWait("Consultando Dados Aguarde...");
    auto l = listagemDaGrade(naEdicao);
    l.relatorio = "TF_RConfiguracao";
    l.titulo = "Listagem da Relação da Central de configuração";
    doc = TF_RConfiguracao(l, LeEmpresaRelatorio(conn_), rtl::DateTime::now());
  } catch (const std::exception& e) {
    ui::showError("imprimir registro de Configuração", e.what());
    return;
  }
  MostraPreview(std::move(doc));
}

void TF_Configuracao::Exportar() {
  if (gradeVazia("Selecione o registro que deseja exportar.", true)) return;
  const bool naEdicao = PageControl->currentWidget() == PaginaEdits;
  const auto arquivo =
      os::tempFolder() / ("Configuracao_" + rtl::FormatDateTime("yyyymmdd_hhnnsszzz", rtl::DateTime::now()) + ".xlsx");
  if (!GravaPlanilha(listagemDaGrade(naEdicao), arquivo)) {
    ui::showError("exportar dados para o Excel", "Não foi possível gravar o arquivo " + arquivo.string() + ".");
    return;
  }
  AbrePlanilha(arquivo);
}

// Frees the selected record without first reading who holds it, so it also ends the lock of a user
// who is still editing. The permission asked for is the one for altering.
void TF_Configuracao::efetuaDesbloqueio() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  const Linha* l = linhaAtual();
  if (!l) return;
  try {
    lib::Desbloqueia(conn_, "Configuracao", std::to_string(l->controle));
    ui::showMessage("Desbloqueio efetuado com sucesso.", ui::Icon::Information);
  } catch (const std::exception& e) {
    ui::showError("efetuar desbloqueio", e.what());
  }
}

// Common path of the Vorlen.ini options: open the file object, let acao change it, then save it
// with SalvaVorlenIni(). If acao throws, that save is skipped, and the success message appears
// only when the save returns true.
void TF_Configuracao::gravaIni(const std::function<void(ini::IniFile&)>& acao) {
  ini::IniFile f(PastaIni / app::kVorlenIni);
  try {
    acao(f);
  } catch (const std::exception& e) {
    ui::showError("configurar o arquivo Vorlen.ini", e.what());
    return;
  }
  if (app::SalvaVorlenIni(f)) ui::showMessage("Parabens arquivo Vorlen.ini configurado com sucesso.", ui::Icon::Information);
}

void TF_Configuracao::gravaImpressoraIni(const std::string& chave) {
  auto nome = EscolheImpressora();
  if (!nome) return;
  gravaIni([&](ini::IniFile& f) {
    // Both entries go whichever printer key is being set, and the new one is written afterwards so
    // that the deletions cannot remove it. The captured references stay valid because gravaIni()
    // runs the function before it returns.
    f.deleteKey(app::kSecaoImpressao, app::kChaveCupomNaoFiscalDireto);
    f.deleteKey(app::kSecaoImpressao, app::kChaveCupomNaoFiscalNormal);
    app::GravaImpressora(f, chave, *nome);
  });
}

void TF_Configuracao::converteTabelas() {
  if (!VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  // An answer other than Yes ends here, before the conversion starts. The conversion gets the
  // connection's parameters, not conn_ itself.
  if (ui::service().ask({ui::kCaption, "Deseja converter as tabelas para a engine InnoDB?", ui::Icon::Exclamation,
                         ui::Buttons::YesNo}) != ui::Answer::Yes)
    return;
  app::ConverteTabelasInnoDB(conn_.params());
}
