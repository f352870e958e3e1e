/*
 * Edits one company's fiscal settings, spread over five tables, on a single form. The constructor
 * builds the widgets and ties them to a table and column in campos_, and that list then drives
 * clearing, loading and collecting. carrega keeps the record as read in lida_ and fills the form;
 * doFormulario lays the form's values over a copy of it, and Salvar hands both to
 * GravaConfiguracao. The lote query time and the logo are handled outside campos_, so a change to
 * the load or save path must treat them separately.
 */
#include "fiscalscreens/FConfiguracaoFiscal.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "access/Permissao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/rtl/decimal.h"
#include "platform/ui/messages.h"
#include "screens/TelaComum.h"

using namespace configfiscal;

namespace {

// The same text goes to confirmaAlteracao, cancela and salvo, so the start and both ends of an
// alteration name the same operation.
const char* kLiberar = "liberar configurações fiscais";
const std::vector<std::string> kSimNao{"SIM", "NAO"};
const std::vector<std::string> kAmbiente{"HOMOLOGACAO", "PRODUCAO"};

QString q(const std::string& s) { return QString::fromStdString(s); }
void erro(const std::string& t) { ui::showMessage(t, ui::Icon::Error); }

}  // namespace

// Registers the edit in porNome_, where edit() finds it later; a second widget under the same name
// would take the first one's place. With maiusculo set, the filter is not applied.
QLineEdit* TF_ConfiguracaoFiscal::novoEdit(QWidget* pai, const char* nome, int max, const char* filtro,
                                           bool maiusculo) {
  QLineEdit* e = maiusculo ? acesso::EditMaiusculo(pai, nome, max) : acesso::EditLimitado(pai, nome, max, filtro);
  porNome_[nome] = e;
  return e;
}

QComboBox* TF_ConfiguracaoFiscal::novoCombo(QWidget* pai, const char* nome, const std::vector<std::string>& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  for (const auto& i : itens) c->addItem(q(i));
  porNome_[nome] = c;
  return c;
}

// Gives null for an unknown name and also for a widget of another kind, such as a combo's name.
// Callers here use the result unchecked, so a name must be created before it is looked up.
QLineEdit* TF_ConfiguracaoFiscal::edit(const char* nome) const {
  const auto i = porNome_.find(nome);
  return i == porNome_.end() ? nullptr : qobject_cast<QLineEdit*>(i->second);
}
QComboBox* TF_ConfiguracaoFiscal::combo(const char* nome) const {
  const auto i = porNome_.find(nome);
  return i == porNome_.end() ? nullptr : qobject_cast<QComboBox*>(i->second);
}

// A widget that is not linked here is neither cleared, loaded nor saved by the loops over campos_.
// The type decides how a combo's value is stored: Posicao as the item's index, Lista and
// Enumeracao as the item's text.
void TF_ConfiguracaoFiscal::liga(const std::string& tabela, const std::string& coluna, QWidget* w, Campo::Tipo t) {
  campos_.push_back({tabela, coluna, w, t});
}

TF_ConfiguracaoFiscal::TF_ConfiguracaoFiscal(db::Connection& conn, QWidget* parent)
    : CadastroPadrao(conn, "Configurações fiscais", {"Descrição"}, parent) {
  setObjectName("F_ConfiguracaoFiscal");
  for (auto* b : {BotaoInserir, BotaoExcluir, BotaoImprimir, BotaoExportar}) b->setEnabled(false);
  auto* scroll = new QScrollArea(PanelPrincipal);
  auto* conteudo = new QWidget;
  auto* col = new QVBoxLayout(conteudo);
  scroll->setWidget(conteudo);
  scroll->setWidgetResizable(true);
  auto* lay = new QVBoxLayout(PanelPrincipal);
  lay->addWidget(scroll);

  // NFS-e.
  GBNFSe = new QGroupBox("Preencha somente se emiti NFS-e Nota Fiscal de Serviços Eletronica da sua Prefeitura", conteudo);
  GBNFSe->setObjectName("GBNFSe");
  auto* g = new QGridLayout(GBNFSe);
  int n = 0;
  // Lays label and widget pairs three to a row: the fifth pair (n = 4) goes to row 1, columns 2
  // and 3. The counter is shared by the edits, the combos and the spin box, so their order of
  // creation is their order on screen.
  auto poe = [&n](QGridLayout* l, const char* rotulo, QWidget* w) {
    l->addWidget(new QLabel(rotulo), n / 3, (n % 3) * 2);
    l->addWidget(w, n / 3, (n % 3) * 2 + 1);
    ++n;
  };
  struct E {
    const char *coluna, *nome, *rotulo;
    int max;
    const char* filtro;
    bool maiusculo;
  };
  for (const E& e : {E{"CNAE", "EditCNAEServico", "CNAE Serviço", 9, "[0-9]*", false},
                     E{"Codigo", "EditCodigoServico", "Codigo LC-116", 10, nullptr, false},
                     E{"Aliquota", "EditAliquotaServico", "Aliquota (%)", 5, "[0-9,]*", false},
                     E{"Pasta", "EditSchemas", "Schemas XML", 15, nullptr, false},
                     E{"CodigoTributacaoMunicipio", "EditCodTribMunicipio", "Cod. Tribut. Munic.", 20, nullptr, false},
                     E{"NumLote", "EditNumLote", "Numero Lote", 6, "[0-9]*", false},
                     E{"Serie", "EditSerie", "Serie RPS", 6, nullptr, true},
                     E{"NumRPS", "EditNumRPS", "Numero RPS", 6, "[0-9]*", false},
                     E{"WebUser", "EditWebUser", "Web User", 65, nullptr, false},
                     E{"WebSenha", "EditWebSenha", "Web Senha", 65, nullptr, false}}) {
    auto* w = novoEdit(GBNFSe, e.nome, e.max, e.filtro, e.maiusculo);
    poe(g, e.rotulo, w);
    liga("tnfse", e.coluna, w, Campo::Texto);
  }
  edit("EditWebSenha")->setEchoMode(QLineEdit::Password);
  struct C {
    const char *coluna, *nome, *rotulo;
    std::vector<std::string> itens;
    Campo::Tipo tipo;
  };
  // Lista and Enumeracao both store the text but differ on an empty column: a Lista combo then
  // shows no choice, while an Enumeracao combo stays on its first item. Renaming an item breaks
  // the match with values already stored.
  const std::vector<C> combosNFSe{
      {"AliquotaDiv100", "CbAliquotaDiv100", "Div 100", kSimNao, Campo::Lista},
      {"ObrigCertDig", "CbObrigCertDig", "Cert Dig", kSimNao, Campo::Lista},
      {"Ambiente", "cbNFSeAmbiente", "Ambiente", kAmbiente, Campo::Lista},
      {"RegimeEspTributacao", "cbRegimeEspTributacao", "Regime Especial Tributacao", ListaRegimeEspecial(),
       Campo::Enumeracao},
      {"TipoTributacao", "CbTipoTributacao", "Tipo Tributacao", ListaTipoTributacao(), Campo::Enumeracao},
      {"Envio", "CbEnvio", "Tipo Envio", {"Assincrono", "Sincrono", "Gerar", "Automatico", "Teste"}, Campo::Lista},
      {"ConsultaLoteAposEnvio", "CbConsultaLoteAposEnvio", "C.L.A.E", kSimNao, Campo::Lista},
      {"Impressao", "CbImpressao", "Tipo Impressão", {"tpPadrao", "tpIssDSF", "tpFiorilli"}, Campo::Lista},
      {"DetalharServico", "CbDetalharServico", "Det. Ser.", kSimNao, Campo::Lista},
      {"ConsultaCancelamento", "CbConsultaCancelamento", "Consulta Cancel.", {"RPS", "Protocolo", "Nenhum", "NFSe"},
       Campo::Lista},
      {"ConsultaEnvio", "CbConsultaEnvio", "Consulta Envio", {"RPS", "Protocolo", "Nenhum"}, Campo::Lista},
      {"IssRetido", "CbIssRetido", "ISS Retido", {"stRetencao", "stNormal", "stSubstituicao"}, Campo::Lista},
      {"SN", "CbSimplesNacional", "S. N.", kSimNao, Campo::Lista},
      {"IssCalculo", "CbIssCalculo", "ISS Calculo", {"Nenhum", "Arredonda", "Arredonda(ii)", "Trunca"}, Campo::Lista},
      {"IssInfMestre", "CbIssInformarMestre", "ISS Informar Mestre", {"Calculado", "Percentual", "Zerado"},
       Campo::Lista},
      {"IssInfDetalhe", "CbIssInformarDetalhe", "ISS Informar Detalhe", {"Calculado", "Percentual", "Zerado"},
       Campo::Lista},
      {"Componente", "cbNFSeComponente", "Componente", {"RUDaNFSe", "RUDaNFSeX"}, Campo::Lista}};
  for (const C& c : combosNFSe) {
    auto* w = novoCombo(GBNFSe, c.nome, c.itens);
    poe(g, c.rotulo, w);
    liga("tnfse", c.coluna, w, c.tipo);
  }
  EditConsultaLoteAposEnvioTempo = new QSpinBox(GBNFSe);
  EditConsultaLoteAposEnvioTempo->setObjectName("EditConsultaLoteAposEnvioTempo");
  EditConsultaLoteAposEnvioTempo->setRange(0, 9999);
  poe(g, "Tempo C.L.A.E", EditConsultaLoteAposEnvioTempo);
  // Builds the five SSL combos for one table. Widget names, columns and captions are parallel
  // arrays, so an entry must hold the same position in all three. Both tables use the same column
  // names, which is why the links carry the table and the widget names must differ.
  auto segurancaDe = [this](QWidget* pai, const std::string& tabela, const char* lib, const char* cry, const char* http,
                            const char* xs, const char* tipo) {
    auto* box = new QGroupBox("Não altere sem que o suporte solicite", pai);
    auto* f = new QFormLayout(box);
    const std::pair<const char*, const std::vector<std::string>*> itens[] = {
        {lib, &ListaSSLLib()}, {cry, &ListaCryptLib()}, {http, &ListaHttpLib()}, {xs, &ListaXmlSignLib()},
        {tipo, &ListaSSLType()}};
    const char* colunas[] = {"SSLLib", "SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "SSLType"};
    const char* rotulos[] = {"SSLLib", "CryptLib", "HttpLib", "XMLSignLib", "SSLType"};
    for (int i = 0; i < 5; ++i) {
      auto* c = novoCombo(box, itens[i].first, *itens[i].second);
      f->addRow(rotulos[i], c);
      liga(tabela, colunas[i], c, Campo::Enumeracao);
    }
    return box;
  };
  // With 28 pairs placed, n / 3 + 1 is 10: the last pair sits on row 9, so this box and the logo
  // share the row below it, three columns each.
  g->addWidget(segurancaDe(GBNFSe, "tnfse", "cbNFSeSSLLib", "cbNFSeCryptLib", "cbNFSeHttpLib", "cbNFSeXmlSignLib",
                           "cbNFSeSSLType"),
               n / 3 + 1, 0, 1, 3);
  auto* logo = new QGroupBox("Logo *.jpg 200x200", GBNFSe);
  ImageLogo = new QLabel(logo);
  ImageLogo->setObjectName("ImageLogo");
  ImageLogo->setFixedSize(200, 200);
  // Without this policy the label would not emit customContextMenuRequested, and the logo menu
  // would never open.
  ImageLogo->setContextMenuPolicy(Qt::CustomContextMenu);
  (new QVBoxLayout(logo))->addWidget(ImageLogo);
  g->addWidget(logo, n / 3 + 1, 3, 1, 3);
  connect(ImageLogo, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu m;
    m.addAction("Colar", this, [this] { ColaLogotipo(); });
    m.addAction("Procurar", this, [this] { ProcuraLogotipo(); });
    m.addSeparator();
    m.addAction("Excluir", this, [this] { ExcluiLogotipo(); });
    m.exec(ImageLogo->mapToGlobal(p));
  });
  col->addWidget(GBNFSe);

  // NF-e, accountant.
  GBNFe = new QGroupBox("Preencha somente se emiti NF-e Nota Fiscal Eletronica de mercadorias (Danfe)", conteudo);
  GBNFe->setObjectName("GBNFe");
  auto* gn = new QHBoxLayout(GBNFe);
  gn->addWidget(segurancaDe(GBNFe, "tnfe", "cbSSLLib", "cbCryptLib", "cbHttpLib", "cbXmlSignLib", "cbSSLType"));
  auto* cont = new QGroupBox("Dados do escritorio de contabilidade", GBNFe);
  cont->setObjectName("GBNFeContador");
  auto* fc = new QFormLayout(cont);
  fc->addRow("CPF - CNPJ", novoEdit(cont, "EditCpfCnpj", 18, "[0-9./-]*"));
  fc->addRow("E-mail", novoEdit(cont, "EditEmail", 50));
  fc->addRow("E-mail 2", novoEdit(cont, "EditEmail2", 50));
  liga("tcontador", "CpfCnpj", edit("EditCpfCnpj"), Campo::Texto);
  liga("tcontador", "Email", edit("EditEmail"), Campo::Texto);
  liga("tcontador", "Email2", edit("EditEmail2"), Campo::Texto);
  gn->addWidget(cont);
  // Shared by NF-e, NFC-e and MDF-e, whose tables have the same three columns. Emissao is linked
  // by position, so reordering ListaEmissao would change the meaning of stored values, while
  // Ambiente is stored as its text.
  auto numeros = [this](QWidget* pai, const std::string& tabela, const char* amb, const char* num, const char* emi) {
    auto* box = new QGroupBox("Não altere sem que o suporte solicite", pai);
    auto* f = new QFormLayout(box);
    f->addRow("Ambiente", novoCombo(box, amb, kAmbiente));
    f->addRow("Numero", novoEdit(box, num, 15, "[0-9]*"));
    f->addRow("Emissão", novoCombo(box, emi, ListaEmissao()));
    liga(tabela, "Ambiente", combo(amb), Campo::Enumeracao);
    liga(tabela, "Numero", edit(num), Campo::Texto);
    liga(tabela, "Emissao", combo(emi), Campo::Posicao);
    return box;
  };
  auto* gbNumero = numeros(GBNFe, "tnfe", "cbNFeAmbiente", "EditNFeNumero", "cbNFeEmissao");
  gbNumero->setObjectName("GBNFeNumero");
  gn->addWidget(gbNumero);
  col->addWidget(GBNFe);

  GBNFCe = new QGroupBox(
      "Preencha somente se emiti NFC-e Nota Fiscal de Consumidor Eletronica de mercadorias (Cupom Fiscal)", conteudo);
  GBNFCe->setObjectName("GBNFCe");
  auto* nfce = numeros(GBNFCe, "tnfce", "cbNFCeAmbiente", "EditNFCeNumero", "cbNFCeEmissao");
  // The cast relies on the box returned by numeros having a form layout; the two CSC rows are
  // added to that same form.
  auto* fn = static_cast<QFormLayout*>(nfce->layout());
  fn->addRow("Id CSC", novoEdit(nfce, "EditNFCeIdCSC", 6, "[0-9]*"));
  fn->addRow("CSC", novoEdit(nfce, "EditNFCeCSC", 50));
  edit("EditNFCeCSC")->setEchoMode(QLineEdit::Password);
  liga("tnfce", "IdCSC", edit("EditNFCeIdCSC"), Campo::Texto);
  liga("tnfce", "CSC", edit("EditNFCeCSC"), Campo::Texto);
  (new QVBoxLayout(GBNFCe))->addWidget(nfce);
  col->addWidget(GBNFCe);

  GBMDFe = new QGroupBox("Preencha somente se emiti MDF-e Manifesto de Documento Fiscal Eletronico", conteudo);
  GBMDFe->setObjectName("GBMDFe");
  (new QVBoxLayout(GBMDFe))->addWidget(numeros(GBMDFe, "tmdfe", "cbMDFeAmbiente", "EditMDFeNumero", "cbMDFeEmissao"));
  col->addWidget(GBMDFe);

  acesso::CoresFoco(this);
  // textActivated fires on the user's choice and not on setCurrentIndex, so loading a record does
  // not replace its stored libraries with the preset.
  connect(combo("cbNFSeSSLLib"), &QComboBox::textActivated, this, [this](const QString& t) { aplicaPreset(true, t); });
  connect(combo("cbSSLLib"), &QComboBox::textActivated, this, [this](const QString& t) { aplicaPreset(false, t); });
  // The lambdas hold the name's pointer by value, which stays valid because it points to a string
  // literal, and look the edit up when the field is left.
  for (const char* e : {"EditEmail", "EditEmail2"})
    connect(edit(e), &QLineEdit::editingFinished, this, [this, e] { saiDoEmail(edit(e)); });
  connect(edit("EditCpfCnpj"), &QLineEdit::editingFinished, this, [this] { saiDoCpfCnpj(); });
  for (const char* e : {"EditNFeNumero", "EditNFCeNumero"})
    connect(edit(e), &QLineEdit::editingFinished, this,
            [this, e] { edit(e)->setText(q(NumeroMostrado(edit(e)->text().toStdString()))); });
}

// Showing the screen returns it to the grid and runs the query again. The right is read before
// setEstado and the query, as trataBotoesProprios depends on podeAlterar_.
void TF_ConfiguracaoFiscal::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  // The role's right to alter decides, for the life of the screen.
  podeAlterar_ = VerificaPermissaoSilenciosa(conn_, "Botao Alterar", "TF_ConfiguracaoFiscal");
  setEstado("Navegando");
  PageControl->setCurrentWidget(PaginaGrid);
  consultar();
  EditCriterioRapido->setFocus();
}

// Puts this screen's limits on the buttons: records are altered here, never inserted, deleted,
// printed or exported. The four groups open for input only in the state "Alterando", so a record
// opened for viewing shows its values in disabled groups.
void TF_ConfiguracaoFiscal::trataBotoesProprios() {
  BotaoAlterar->setEnabled(podeAlterar_);
  for (auto* b : {BotaoInserir, BotaoExcluir, BotaoImprimir, BotaoExportar}) b->setEnabled(false);
  for (auto* g : {GBNFSe, GBNFe, GBNFCe, GBMDFe}) g->setEnabled(Estado() == "Alterando");
}

// The grid lists tnfse alone, since the description is kept there; the other tables are read when
// a record is opened.
void TF_ConfiguracaoFiscal::Consulta() {
  const auto r = conn_.query("SELECT Controle, Descricao FROM tnfse WHERE Descricao LIKE :pT ORDER BY Descricao",
                             {{"pT", padrao()}});
  preencheGrade(r, {"Controle", "Descrição"}, {"Controle", "Descricao"});
}

// Sets the starting values that carrega builds on. It must run before a load, because empty
// Enumeracao and Posicao columns leave their combos untouched and would otherwise show the
// previous record's choice.
void TF_ConfiguracaoFiscal::limpaEdicao() {
  for (auto& c : campos_) {
    if (auto* e = qobject_cast<QLineEdit*>(c.w)) e->clear();
    if (auto* b = qobject_cast<QComboBox*>(c.w)) {
      const bool ambiente = c.coluna == "Ambiente" && c.tabela != "tnfse";
      // A Lista combo starts with nothing chosen and the others on their first item. So the NFS-e
      // Ambiente, a Lista, starts blank, while the other three start on HOMOLOGACAO.
      b->setCurrentIndex(c.tipo == Campo::Lista ? -1 : 0);
      if (ambiente) b->setCurrentIndex(0);  // HOMOLOGACAO
    }
  }
  EditConsultaLoteAposEnvioTempo->setValue(0);
  logotipo_.reset();
  mostraLogotipo();
}

// Returns a reference into k, so doFormulario can write through it. A table name that matches none
// of the four tests falls to the accountant's values, so a new table needs its own line here.
Valores& TF_ConfiguracaoFiscal::valoresDe(Configuracao& k, const std::string& t) const {
  if (t == "tnfse") return k.nfse;
  if (t == "tnfe") return k.nfe;
  if (t == "tnfce") return k.nfce;
  if (t == "tmdfe") return k.mdfe;
  return k.contador;
}

// Returns false, after showing the message, when the record is missing; the form is then blank and
// lida_ still holds what it held before. Other exceptions pass on to the caller.
bool TF_ConfiguracaoFiscal::carrega(std::int64_t controle) {
  limpaEdicao();
  try {
    lida_ = LeConfiguracao(conn_, controle);
  } catch (const ConfiguracaoAusente& e) {
    erro(e.what());
    return false;
  }
  for (auto& c : campos_) {
    const auto& vals = valoresDe(lida_, c.tabela);
    const auto it = vals.find(c.coluna);
    // A column that is absent and one that is null both become an empty string.
    const std::string v = it == vals.end() || !it->second ? std::string() : *it->second;
    if (auto* e = qobject_cast<QLineEdit*>(c.w)) {
      if (c.coluna == "Aliquota" && !v.empty()) {
        // The rate is stored in plain form and shown in display form with two decimals, as the
        // edit accepts digits and a comma. Text that does not parse is shown as it is.
        // doFormulario makes the opposite conversion.
        const auto d = rtl::Decimal::parsePlain(v);
        e->setText(d ? q(d->display(2)) : q(v));
      } else if (c.coluna == "Numero" && c.tabela != "tmdfe") {
        e->setText(q(it == vals.end() || !it->second ? std::string() : lib::CompletaZeros(v, 9)));
      } else if (c.coluna == "CpfCnpj") {
        e->setText(q(CpfCnpjMostrado(v)));
      } else {
        e->setText(q(v));
      }
    } else if (auto* b = qobject_cast<QComboBox*>(c.w)) {
      if (c.tipo == Campo::Posicao) {
        // The stored text is the item's index: "2" selects the third item. An empty value keeps
        // the first item set by limpaEdicao.
        if (!v.empty()) b->setCurrentIndex(std::atoi(v.c_str()));
      } else if (c.tipo == Campo::Enumeracao) {
        // A stored text that is not in the list gives index -1, so the combo shows no choice and
        // doFormulario would collect it as null. SSLType first passes through SSLTypeOferecido,
        // which maps it to a value looked up in the list.
        if (!v.empty()) b->setCurrentIndex(b->findText(q(c.coluna == "SSLType" ? SSLTypeOferecido(v) : v)));
      } else {
        b->setCurrentIndex(b->findText(q(v)));
      }
    }
  }
  // The spin box is not in campos_, so its column is read by hand; an absent or null one shows 0.
  const auto t = lida_.nfse.find("ConsultaLoteAposEnvioTempo");
  EditConsultaLoteAposEnvioTempo->setValue(t != lida_.nfse.end() && t->second ? std::atoi(t->second->c_str()) : 0);
  logotipo_ = lida_.logotipo;
  mostraLogotipo();
  return true;
}

// Starts from the record as read, so columns that have no widget keep their values. An emptied
// edit or a combo without a choice becomes null. An Enumeracao column that was null comes back as
// its combo's first item, even if the user touched nothing.
Configuracao TF_ConfiguracaoFiscal::doFormulario() const {
  Configuracao k = lida_;
  for (const auto& c : campos_) {
    std::optional<std::string> v;
    if (auto* e = qobject_cast<QLineEdit*>(c.w)) {
      std::string t = e->text().toStdString();
      if (c.coluna == "Aliquota" && !t.empty()) {
        // Turns the shown rate back to plain form with two decimals; text that does not parse is
        // passed on as typed.
        const auto d = rtl::Decimal::parseDisplay(t);
        t = d ? d->plain(2) : t;
      }
      // carrega shows this field through CpfCnpjMostrado, so the mask has to come off before the
      // value is stored.
      if (c.coluna == "CpfCnpj") t = lib::RemoveMascara(t);
      // The NFC-e security code and its id are kept as typed, an empty one as empty.
      if (!t.empty() || (c.tabela == "tnfce" && (c.coluna == "CSC" || c.coluna == "IdCSC"))) v = t;
    } else if (auto* b = qobject_cast<QComboBox*>(c.w)) {
      // Posicao gives the index, so the second item is collected as "1"; the other types give the
      // item's text.
      if (b->currentIndex() >= 0)
        v = c.tipo == Campo::Posicao ? std::to_string(b->currentIndex()) : b->currentText().toStdString();
    }
    valoresDe(k, c.tabela)[c.coluna] = v;
  }
  // Always given a value, so a column that was null is collected as "0".
  k.nfse["ConsultaLoteAposEnvioTempo"] = std::to_string(EditConsultaLoteAposEnvioTempo->value());
  k.logotipo = logotipo_;
  return k;
}

// abreAlteracao receives carrega as its loader, and nothing more happens when it gives no record.
// The buttons and groups are set again before the confirmation is asked, with EditCNAEServico
// passed as the field to go with it.
void TF_ConfiguracaoFiscal::Alterar() {
  const auto c = abreAlteracao("alterar configurações fiscais", [this](std::int64_t k) { return carrega(k); });
  if (!c) return;
  trataBotoesProprios();
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de configurações fiscais.\r\r- Modificar configurações "
                    "fiscais pode implicar em como o sistema emite documentos fiscais.\r\rConfirma a alteração do "
                    "registro?",
                    edit("EditCNAEServico"), nullptr, kLiberar);
}

// Loads through the same carrega as an alteration; trataBotoesProprios then keeps the groups
// disabled, because the state is not "Alterando".
void TF_ConfiguracaoFiscal::Visualizar() {
  if (!permite("Botao Visualizar")) return;
  visualizaRegistro("visualizar configurações fiscais", [this](std::int64_t k) { return carrega(k); });
  trataBotoesProprios();
}

void TF_ConfiguracaoFiscal::Cancelar() { cancela(EmEdicao(), kLiberar); }

// Does nothing outside an alteration. When the database write fails, it returns before salvo, so
// the typed values stay on the form and the user can correct them and save again.
void TF_ConfiguracaoFiscal::Salvar() {
  if (Estado() != "Alterando") return;
  const Configuracao nova = doFormulario();
  try {
    GravaConfiguracao(conn_, nova, lida_);
  } catch (const ConfiguracaoAusente& e) {
    erro(e.what());
    return;
  } catch (const std::exception& e) {
    ui::showError("atualizar configurações fiscais", e.what());
    return;
  }
  // The settings are already stored at this point, so a logo file that cannot be written is
  // reported and the alteration still ends as saved.
  try {
    GravaArquivoLogotipo(os::workFolder(), nova.logotipo);
  } catch (const std::exception& e) {
    ui::showError("gravar o logotipo da prefeitura", e.what());
  }
  salvo(false, EmEdicao(), kLiberar);
}

// Choosing an SSLLib fills the four combos that go with it. A library without a preset leaves them
// as they are.
void TF_ConfiguracaoFiscal::aplicaPreset(bool nfse, const QString& lib) {
  const auto p = PresetSSL(nfse, lib.toStdString());
  if (!p) return;
  // Row 0 is NF-e and row 1 NFS-e. The order within a row must follow the preset's: crypt, HTTP,
  // XML signature, SSL type. A preset text missing from a combo's list would leave that combo
  // without a choice.
  const char* nomes[2][4] = {{"cbCryptLib", "cbHttpLib", "cbXmlSignLib", "cbSSLType"},
                             {"cbNFSeCryptLib", "cbNFSeHttpLib", "cbNFSeXmlSignLib", "cbNFSeSSLType"}};
  for (int i = 0; i < 4; ++i) {
    QComboBox* c = combo(nomes[nfse ? 1 : 0][i]);
    c->setCurrentIndex(c->findText(q((*p)[static_cast<std::size_t>(i)])));
  }
}

// The e-mail is optional: a field that is empty once RemoveMascara has run is accepted. Otherwise
// the text is validated as typed, and a refused one brings the focus back.
void TF_ConfiguracaoFiscal::saiDoEmail(QLineEdit* e) {
  const std::string t = lib::RemoveMascara(e->text().toStdString());
  if (t.empty() || lib::ValidaEmail(e->text().toStdString())) return;
  erro("E-mail inválido, tente novamente.");
  e->setFocus();
}

// ChecaCpfCnpj answers with the message to show, and an empty answer means the number is accepted.
void TF_ConfiguracaoFiscal::saiDoCpfCnpj() {
  const std::string m = ChecaCpfCnpj(edit("EditCpfCnpj")->text().toStdString());
  if (m.empty()) return;
  erro(m);
  edit("EditCpfCnpj")->setFocus();
}

// Encodes the image as JPG at quality 100 and checks the size of those bytes, not of the source
// file, so a small, strongly compressed file can still exceed the limit. A null image or a failed
// encoding returns false without a message. In every refused case the current logo stays.
bool TF_ConfiguracaoFiscal::ColocaLogotipo(const QImage& imagem) {
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  if (imagem.isNull() || !imagem.save(&b, "JPG", 100)) return false;
  if (!LogotipoAceito(static_cast<std::size_t>(bytes.size()))) {
    erro("Ação: Tentativa de inserir o Logotipo da Prefeitura.\r\rErro: Tamanho da imagem excedeu o permitido que é "
         "de 64Kb.\r\rSolução: Diminua o tamanho desta imagen ou escolha outra que seja de até 64Kb.");
    return false;
  }
  // The logo changes in memory and on screen; it reaches the database and the logo file when
  // Salvar runs.
  logotipo_ = bytes.toStdString();
  mostraLogotipo();
  return true;
}

// Leaves the optional empty, which is how "no logo" is passed on when Salvar runs.
void TF_ConfiguracaoFiscal::ExcluiLogotipo() {
  logotipo_.reset();
  mostraLogotipo();
}

void TF_ConfiguracaoFiscal::ProcuraLogotipo() {
  const QString f = QFileDialog::getOpenFileName(this, "Selecionar imagen no formato *.jpg", {},
                                                 "Imagens no Formato *.jpg (*.jpg)");
  // An empty name means the dialog was cancelled, and the current logo stays.
  if (!f.isEmpty()) ColocaLogotipo(QImage(f));
}

void TF_ConfiguracaoFiscal::ColaLogotipo() {
  // Both the clipboard and its data may be null, and either case gets the same message as a
  // clipboard without an image.
  const QMimeData* m = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
  if (!m || !m->hasImage()) {
    erro("Ação: Tentativa de inserir a Imagem.\r\rErro: Não existe nenhuma imagen na area de transferencia.\r\r"
         "Solução: Copie a imagen corretamente e tente novamente.");
    return;
  }
  ColocaLogotipo(qvariant_cast<QImage>(m->imageData()));
}

// Redraws the label from logotipo_, so it must be called after every change to it. No logo, or
// bytes that do not decode, gives an empty label. The image is fitted into 200x200 with its
// proportions kept: 400x200 is drawn as 200x100.
void TF_ConfiguracaoFiscal::mostraLogotipo() {
  QPixmap p;
  if (logotipo_) p.loadFromData(reinterpret_cast<const uchar*>(logotipo_->data()), static_cast<uint>(logotipo_->size()));
  ImageLogo->setPixmap(p.isNull() ? QPixmap() : p.scaled(200, 200, Qt::KeepAspectRatio));
}
