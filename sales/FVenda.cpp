/*
 * Runs the sales screen: page 0 lists sales in portions, page 1 edits one sale's header and items.
 * Status (\"Navegando\", \"Inserindo\", \"Alterando\", \"Excluindo\") governs the flow, and
 * trataBotoes turns it into enabled and visible controls, so it has to run after Status changes.
 * The sale being edited lives in itens, retornos and cliente; CalculaTotal sums it and
 * BotaoSalvarClick packs it into a vendas::Venda for GravaVenda. Alterations and deletions take a
 * document lock before the user confirms, and declining releases it. Fiscal and print actions work
 * on the row selected in DBGrid2.
 */
#include "sales/FVenda.h"
#include "sales/fiscal/NFSeTela.h"
#include "sales/fiscal/TelaFiscal.h"
#include "sales/AvisosDocumento.h"
#include "sales/ConsultasDocumento.h"
#include "sales/DireitosCampos.h"
#include "sales/LayoutDocumento.h"

#include <QAction>
#include <algorithm>
#include <tuple>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QScrollBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Permissao.h"
#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/RotinasVenda.h"
#include "lib/TarefaReplicacao.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/report/preview/PreviewDialog.h"
#include "platform/ui/screens.h"
#include "screens/TelaComum.h"
#include "sales/AjusteVenda.h"
#include "sales/ExcluiVenda.h"
#include "registry/products/FProdCorDadBasico.h"
#include "sales/GravaVenda.h"
#include "sales/ListaVenda.h"

using rtl::Decimal;

namespace {

// The name under which this screen's rights are looked up; changing it would make the permission
// checks ask for another screen.
constexpr const char* kTela = "TF_Venda";
constexpr const char* kTitulo = "Lancamento de Vendas";
constexpr const char* kPlaceholder = "Informações Complementares ou Observação...";

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& t) { return t.toStdString(); }

// A max of 0 leaves Qt's own length limit in place.
QLineEdit* campo(QWidget* pai, const char* nome, int max = 0) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  if (max > 0) e->setMaxLength(max);
  return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto), pai);
  b->setObjectName(nome);
  // Push buttons in a QDialog are auto-default, so Enter would click one of them. Here Enter
  // belongs to teclaEnter, called from keyPressEvent.
  b->setAutoDefault(false);
  return b;
}

QDateEdit* campoData(QWidget* pai, const char* nome) {
  auto* d = new QDateEdit(pai);
  d->setObjectName(nome);
  d->setDisplayFormat("dd/MM/yyyy");
  return d;
}

QDate qdata(const rtl::Date& d) { return QDate(d.year, d.month, d.day); }
rtl::Date rdata(const QDate& d) { return {d.year(), d.month(), d.day()}; }


// Reads one column from the first company row. The column is checked first, so a database that
// lacks it yields an empty text instead of an SQL error, and its name is quoted because an
// identifier cannot be bound as a parameter.
std::string daEmpresa(db::Connection& c, const char* coluna) {
  if (!schema::columnExists(c, "tempresa", coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + db::quoteIdentifier(coluna) + " AS v FROM tempresa ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

const char* kConfirmaExclusao =
    "Atenção leia como funciona a Exclusão de uma Venda.\r\r"
    "- Contas a Receber caso exista lancamentos será excluido.\r"
    "- Cartão a Receber caso exista lancamentos será excluido.\r"
    "- Cheque a Receber caso exista lancamentos será excluido.\r"
    "- Forma de Pagamento caso exista lancamentos será excluido.\r"
    "- Associação venda mão de obra caso exista lancamentos será excluido.\r"
    "- Associação venda garantia total caso exista lancamentos será excluido.\r"
    "- Retormo por Defeito caso exista lancamentos será excluido.\r"
    "- Lançamento no Caixa caso exista lancamentos será excluido.\r"
    "- Contabilização de meta amarelo vermelho caso exista lancamentos será excluido.\r"
    "- Associação pedido, numero do pedido do cliente caso exista lancamentos será excluido.\r\r"
    "Confirma a exclusão do registro?";

}  // namespace

// Builds both pages, fills the seller and mechanic lists, connects the handlers and ends with the
// first query. Widgets are created before the connections, and several object names are looked up
// elsewhere, such as the field names ValidaVenda returns.
TF_Venda::TF_Venda(db::Connection& conn, QWidget* parent)
    : vendas::EntradaItens(conn, {kTela, "PermiteVendaSemEstoque", false, "VendaConfDurabilidadeValidadeItem"}, parent) {
  setObjectName("F_Venda");
  setWindowTitle(kTitulo);
  setWindowState(Qt::WindowMaximized);
  // Read once here and handed to GravaVenda at each save.
  cnpjEmpresa = daEmpresa(conn_, "CNPJ");
  mostraDadosBasicos = [this](TF_ProdCorDadBasico& d) { mostraDialogo(d); };
  auto* raiz = new QVBoxLayout(this);
  auto* barra = new QHBoxLayout;
  BotaoInserir = botao(this, "BotaoInserir", "&Inserir");
  BotaoAlterar = botao(this, "BotaoAlterar", "&Alterar");
  BotaoExcluir = botao(this, "BotaoExcluir", "&Excluir");
  BotaoCancelar = botao(this, "BotaoCancelar", "&Cancelar");
  BotaoSalvar = botao(this, "BotaoSalvar", "S&alvar");
  BotaoPgt = botao(this, "BotaoPgt", "Pagamento");
  BotaoImprimir = botao(this, "BotaoImprimir", "Im&primir A4");
  BotaoImpMC = botao(this, "BotaoImpMC", "Imp. 1/2 con");
  BotaoImpCupom = botao(this, "BotaoImpCupom", "&Cup. N. Fisc.");
  BotaoNFe = botao(this, "BotaoNFe", "Emitir &NF-e");
  BotaoNFCe = botao(this, "BotaoNFCe", "Emitir NFC-e");
  BotaoCFe = botao(this, "BotaoCFe", "Emitir SAT C&F-e");
  BotaoNFSe = botao(this, "BotaoNFSe", "Emitir NFS-e");
  BotaoEmail = botao(this, "BotaoEmail", "E-&mail");
  BotaoSair = botao(this, "BotaoSair", "&Sair");
  for (auto* b : {BotaoInserir, BotaoAlterar, BotaoExcluir, BotaoCancelar, BotaoSalvar, BotaoPgt, BotaoImprimir,
                  BotaoImpMC, BotaoImpCupom, BotaoEmail, BotaoNFe, BotaoNFCe, BotaoCFe, BotaoNFSe, BotaoSair})
    barra->addWidget(b);
  raiz->addLayout(barra);

  auto* menu = new QMenuBar(this);
  menu->setObjectName("MainMenu1");
  auto* cadastros = menu->addMenu("Cadastros");
  // The fiscal submenus: their items by position (the fiscal state turns them on and off).
  const auto submenu = [menu](const char* nome, const char* titulo, std::initializer_list<const char*> itens) {
    auto* m = menu->addMenu(QString::fromUtf8(titulo));
    m->setObjectName(nome);
    for (const char* i : itens) m->addAction(QString::fromUtf8(i));
    return m;
  };
  NFEletronica = submenu("NFEletronica", "NF-Eletronica",
                         {"Exportar NF-e", "Importar NF-e", "Cancelar NF-e", "Referenciar NF-e", "Carta de Correção CC-e"});
  NFCEletronica = submenu("NFCEletronica", "NFC-Eletronica", {"Exportar NFC-e", "Importar NFC-e", "Cancelar NF-e"});
  CFEletronico = submenu("CFEletronico", "CF-Eletronico", {"Exportar CF-e", "Importar CF-e", "Cancelar CF-e"});
  NFSEletronica = submenu("NFSEletronica", "NFS-Eletronica",
                          {"Exportar NFS-e", "Importar NFS-e", "Cancelar NFS-e", "Substituir NFS-e"});
  // Menu items are addressed by position: 0 export, 1 import, 2 cancel, then the extras. The
  // entries created further down are appended at the end, so these indexes hold; an item inserted
  // in the middle of a list above would shift the handlers onto the wrong entries.
  NFEletronica->actions()[3]->setObjectName("ReferenciarNFe1");
  NFEletronica->actions()[4]->setObjectName("CartadeCorreoCCe1");
  connect(NFEletronica->actions()[3], &QAction::triggered, this, &TF_Venda::ReferenciarNFe1Click);
  connect(NFEletronica->actions()[4], &QAction::triggered, this, &TF_Venda::CartadeCorreoCCe1Click);
  // The list shows the sale with its new or cancelled document.
  const auto mostraVenda = [this](const std::string& n) {
    PageControl->setCurrentIndex(0);
    BotaoConsultarClick();
    for (int r = 0; r < DBGrid2->rowCount(); ++r)
      if (DBGrid2->item(r, 2) && DBGrid2->item(r, 2)->text() == q(n)) {
        DBGrid2->selectRow(r);
        break;
      }
  };
  // The selection is passed as a callback because it must be read when a menu entry is used; at
  // this point the list is still to be built.
  vendas::fiscal::CriaMenuMDFe(conn_, menu, this, [this] {
    return vendas::fiscal::VendaFiscal{documentoSelecionado(), numeroSelecionado(), campoSelecionado("CpfCnpj")};
  }, mostraVenda);
  // The NFC-e of the sale's goods and services (Ctrl+F, Ctrl+Enter), while the NFC-e
  // button is on.
  auto* nfceServicos = NFCEletronica->addAction(QString::fromUtf8("Emitir NFC-e com produtos e serviços"));
  nfceServicos->setObjectName("EmiteNFCeUnindoServicoNoProduto");
  // One shortcut of two strokes: Ctrl+F, then Ctrl+Enter.
  nfceServicos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_Return));
  nfceServicos->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the dialog as well makes the shortcut belong to the window itself and not
  // just to the menu that shows it.
  addAction(nfceServicos);
  connect(nfceServicos, &QAction::triggered, this, [this, mostraVenda] {
    const std::string n = numeroSelecionado();
    // The shortcut bypasses the button, so the button's enabled state is tested here to hold both
    // ways to the same condition.
    if (n.empty() || !BotaoNFCe->isEnabled()) return;
    const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
    if (!vendas::fiscal::EmiteDocumentoFiscal(conn_, "NFC-E", v, "TF_Venda", true, this, true, [this] { BotaoEmailClick(); }))
      return;
    mostraVenda(n);
  });
  // The NF-e or NFC-e number reserved for the selected sale whose note was never
  // authorised, voided at the authority.
  const std::tuple<QMenu*, const char*, const char*> inutilizacoes[] = {
      {NFEletronica, "InutilizarReservaNFe", "NF-E"}, {NFCEletronica, "InutilizarReservaNFCe", "NFC-E"}};
  for (const auto& [m, nome, tipo] : inutilizacoes) {
    auto* a = m->addAction(QString::fromUtf8("Inutilizar número reservado"));
    a->setObjectName(nome);
    // A plain copy, because before C++20 a lambda cannot capture a structured binding.
    const std::string t = tipo;
    connect(a, &QAction::triggered, this, [this, t] {
      const std::string n = numeroSelecionado();
      if (n.empty()) return;
      const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
      vendas::fiscal::InutilizaReservaFiscal(conn_, t, v, this);
    });
  }
  // The CF-e of the sale's goods and services (Ctrl+C, Ctrl+Enter), while the CF-e button
  // is on.
  auto* cfeServicos = CFEletronico->addAction(QString::fromUtf8("Emitir CF-e com produtos e serviços"));
  cfeServicos->setObjectName("GambiarraChefao");
  cfeServicos->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Return));
  cfeServicos->setShortcutContext(Qt::WindowShortcut);
  addAction(cfeServicos);
  connect(cfeServicos, &QAction::triggered, this, [this, mostraVenda] {
    const std::string n = numeroSelecionado();
    if (n.empty() || !BotaoCFe->isEnabled()) return;
    const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
    if (!vendas::fiscal::EmiteDocumentoFiscal(conn_, "CF-E", v, "TF_Venda", true, this, true)) return;
    mostraVenda(n);
  });
  // Cancellations of the selected sale's documents; the list shows the sale afterwards.
  const std::tuple<QAction*, const char*, const char*> cancelamentos[] = {
      {NFEletronica->actions()[2], "CancelarNFe", "NF-E"},
      {NFCEletronica->actions()[2], "CancelarNFCe", "NFC-E"},
      {CFEletronico->actions()[2], "CancelarCFe", "CF-E"},
      {NFSEletronica->actions()[2], "CancelarNFSe", "NFS-E"}};
  // One handler serves the four document types, told apart by the captured text. The list is
  // refreshed only when the cancellation went through.
  for (const auto& [acao, nome, tipo] : cancelamentos) {
    acao->setObjectName(nome);
    const std::string t = tipo;
    connect(acao, &QAction::triggered, this, [this, t, mostraVenda] {
      const std::string n = numeroSelecionado();
      if (n.empty()) return;
      const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
      if (vendas::fiscal::CancelaDocumentoFiscal(conn_, t, v, "TF_Venda", this)) mostraVenda(n);
    });
  }
  NFSEletronica->actions()[3]->setObjectName("SubstituirNFSe1");
  connect(NFSEletronica->actions()[3], &QAction::triggered, this, [this] {
    if (numeroSelecionado().empty()) return;
    vendas::fiscal::SubstituiNFSeDocumento(conn_, {documentoSelecionado(), numeroSelecionado(), ""}, "TF_Venda");
  });
  // Export of the selected sale's documents as XML or PDF, import of an NF-e, NFC-e or
  // NFS-e XML.
  const std::tuple<QMenu*, const char*, const char*, const char*> exportacoes[] = {
      {NFEletronica, "NF-E", "XML1", "FormatoPDF1"},
      {NFCEletronica, "NFC-E", "FormatoXML3", "FormatoPDF4"},
      {CFEletronico, "CF-E", "FormatoXML1", "FormatoPDF2"},
      {NFSEletronica, "NFS-E", "FormatoXML2", "FormatoPDF3"}};
  for (const auto& [m, tipo, nomeXml, nomePdf] : exportacoes) {
    // The export entry becomes a submenu: setMenu hangs the two formats under the action at
    // position 0.
    auto* formatos = new QMenu(this);
    m->actions()[0]->setMenu(formatos);
    const std::string t = tipo;
    // False builds the XML entry and true the PDF one; the flag is captured by value and goes on
    // to the export call.
    for (const bool pdf : {false, true}) {
      auto* a = formatos->addAction(pdf ? "Formato PDF" : "Formato XML");
      a->setObjectName(pdf ? nomePdf : nomeXml);
      connect(a, &QAction::triggered, this, [this, t, pdf] {
        if (numeroSelecionado().empty()) return;
        const vendas::fiscal::VendaFiscal v{documentoSelecionado(), numeroSelecionado(), campoSelecionado("CpfCnpj")};
        vendas::fiscal::ExportaDocumentoFiscal(conn_, t, v, pdf, this);
      });
    }
  }
  const std::tuple<QAction*, const char*, const char*> importacoes[] = {
      {NFEletronica->actions()[1], "ImportarNFe1", "NF-E"},
      {NFCEletronica->actions()[1], "ImportarNFCe1", "NFC-E"},
      {NFSEletronica->actions()[1], "ImportarNFSe", "NFS-E"}};
  for (const auto& [acao, nome, tipo] : importacoes) {
    acao->setObjectName(nome);
    const std::string t = tipo;
    connect(acao, &QAction::triggered, this, [this, t, mostraVenda] {
      const std::string n = numeroSelecionado();
      if (n.empty()) return;
      const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
      if (vendas::fiscal::ImportaDocumentoFiscal(conn_, t, v, "TF_Venda", this, [this] { BotaoEmailClick(); }))
        mostraVenda(n);
    });
  }
  auto* outros = menu->addMenu("Outros");
  auto* acrescimo = outros->addMenu("Lancar acrescimo no valor venda");
  auto* desconto = outros->addMenu("Lancar desconto no valor venda");
  // Creates an entry bound to a member function; the object name is set apart from the text, so
  // the caption can change without affecting lookups by name.
  const auto entrada = [this](QMenu* m, const char* nome, const char* texto, void (TF_Venda::*f)()) {
    auto* a = m->addAction(QString::fromUtf8(texto));
    a->setObjectName(nome);
    connect(a, &QAction::triggered, this, f);
  };
  entrada(acrescimo, "Empercentual1", "Em percentual", &TF_Venda::Empercentual1Click);
  entrada(acrescimo, "Emvalormonetario1", "Em valor monetario", &TF_Venda::Emvalormonetario1Click);
  entrada(desconto, "Empercentual2", "Em percentual", &TF_Venda::Empercentual2Click);
  entrada(desconto, "Emvalormonetario2", "Em valor monetario", &TF_Venda::Emvalormonetario2Click);
  auto* cotacoes = outros->addMenu(QString::fromUtf8("Associação de cotações"));
  entrada(cotacoes, "Visualizar1", "Pintar vendas com cotação", &TF_Venda::Visualizar1Click);
  entrada(cotacoes, "Realizarretroativo1", "Realizar associação retroativa", &TF_Venda::Realizarretroativo1Click);
  entrada(cotacoes, "Visualizarcotaorelacionada1", "Visualizar cotação relacionada",
          &TF_Venda::Visualizarcotaorelacionada1Click);
  entrada(cotacoes, "odascotaesxvendasrealizadas1", "Todas cotações x vendas realizadas",
          &TF_Venda::odascotaesxvendasrealizadas1Click);
  entrada(cotacoes, "Cotaeslocalxvendasrealizadas1", "Cotações local x vendas realizadas",
          &TF_Venda::Cotaeslocalxvendasrealizadas1Click);
  entrada(cotacoes, "Cotaestelemarketingxvendasrealizadas1", "Cotações telemarketing x vendas realizadas",
          &TF_Venda::Cotaestelemarketingxvendasrealizadas1Click);
  auto* maoObra = outros->addMenu(QString::fromUtf8("Associação de mão de obra"));
  entrada(maoObra, "Pintarvendascommodeobra1", "Pintar vendas com mão de obra", &TF_Venda::Pintarvendascommodeobra1Click);
  entrada(maoObra, "Realizarassociaoretroativa1", "Realizar associação retroativa",
          &TF_Venda::Realizarassociaoretroativa1Click);
  auto* garantia = outros->addMenu(QString::fromUtf8("Associação de garantia total"));
  entrada(garantia, "Pintarvendascomgarantiatotal1", "Pintar vendas com garantia total",
          &TF_Venda::Pintarvendascomgarantiatotal1Click);
  entrada(garantia, "Realizarassociaoretroativa2", "Realizar associação retroativa",
          &TF_Venda::Realizarassociaoretroativa2Click);
  auto* copiar = outros->addMenu(QString::fromUtf8("Copiar descrição"));
  // The index is also the argument of CopiarDescricao: 0 all items, 1 products, 2 services. The
  // order of the two arrays therefore carries meaning.
  for (int k = 0; k < 3; ++k) {
    const char* nomes[] = {"odosositens1", "Somenteprodutos1", "Somenteservios1"};
    const char* textos[] = {"Todos os itens", "Somente produtos", "Somente serviços"};
    auto* a = copiar->addAction(QString::fromUtf8(textos[k]));
    a->setObjectName(nomes[k]);
    connect(a, &QAction::triggered, this, [this, k] { CopiarDescricao(k); });
  }
  entrada(outros, "Corrigirtextodaobservao1", "Corrigir texto da observação", &TF_Venda::Corrigirtextodaobservao1Click);
  entrada(outros, "Visualizarporregio1", "Visualizar por região", &TF_Venda::Visualizarporregio1Click);
  // Pairs by position with telas below: entry k opens screen k, so both arrays must grow together.
  const std::pair<const char*, const char*> registros[] = {{"CadastrodeClientes1", "Cadastro de Cliente"},
                                                           {"CadastrodeVendedor1", "Cadastro de Vendedor"},
                                                           {"CadastrodeMecanico1", "Cadastro de Mecanico"},
                                                           {"CadastrodeTransportadora1", "Cadastro de Transportadora"},
                                                           {"CadastrodeTipodepagamento1", "Cadastro de Tipo de Pagamento"},
                                                           {"F_CartaoRCadastrodeProduto1", "Cadastro de Produto"}};
  const char* telas[] = {"TF_Cli", "TF_Vend", "TF_Mec", "TF_Transp", "TF_TipoPagamento", "TF_Prod"};
  for (int k = 0; k < 6; ++k) {
    auto* a = cadastros->addAction(QString::fromUtf8(registros[k].second));
    a->setObjectName(registros[k].first);
    // The array is local, but its elements point to string literals, which live as long as the
    // program, so capturing the pointer is enough.
    const char* tela = telas[k];
    connect(a, &QAction::triggered, this, [this, tela] { CadastroClick(tela); });
  }
  // The mix-ups and vouchers of the salespeople and employees, opened like the registries.
  const std::pair<const char*, const char*> lancamentos[] = {{"LancamentoInversao", "Lançamento de Inversão"},
                                                             {"LancamentoInversaoEspecial", "Lançamento de Inversão Especial"},
                                                             {"LancamentoVale", "Lançamento de Vale"}};
  const char* telasLancamento[] = {"TF_Inversao", "TF_InversaoEspecial", "TF_ValeR"};
  for (int k = 0; k < 3; ++k) {
    auto* a = outros->addAction(QString::fromUtf8(lancamentos[k].second));
    a->setObjectName(lancamentos[k].first);
    const char* tela = telasLancamento[k];
    connect(a, &QAction::triggered, this, [this, tela] { CadastroClick(tela); });
  }
  raiz->setMenuBar(menu);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  // With the tabs hidden the user cannot switch pages; the code does it through index 0 for the
  // list and 1 for the document.
  PageControl->tabBar()->hide();
  raiz->addWidget(PageControl);

  // The list page.
  auto* lista = new QWidget;
  lista->setObjectName("PaginaGrid");
  auto* ll = new QVBoxLayout(lista);
  // The column order is relied on elsewhere: documentoSelecionado reads column 1,
  // numeroSelecionado column 2, and acrescentaPagina fills the ten cells in this same order.
  DBGrid2 = new QTableWidget(0, 10, lista);
  DBGrid2->setObjectName("DBGrid2");
  DBGrid2->setHorizontalHeaderLabels({"Cliente", "Doc.", "Numero", "Total", "Pgt", "Data", "Doc. Fiscal",
                                      "Num. Fiscal", "Vendedor", "Placa"});
  DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ll->addWidget(DBGrid2);
  auto* busca = new QHBoxLayout;
  ComboBoxCampos = new QComboBox(lista);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  // The position of each entry, not its text, goes to the query as FiltroVenda::campo, so a new
  // entry has to be matched in ConsultaVendas.
  ComboBoxCampos->addItems({QString::fromUtf8("Todos Pesquisáveis"), "Cliente", "CPF | CNPJ", "Cidade", "Numero",
                            "Numero Fiscal", "Placa", "Veiculo", "Com Desconto", "Personalizado", "Personalizado Promo",
                            "Vendedor", "Produto"});
  EditCriterioRapido = campo(lista, "EditCriterioRapido");
  ComboBoxPeriodo = new QComboBox(lista);
  ComboBoxPeriodo->setObjectName("ComboBoxPeriodo");
  // ComboBoxPeriodoChange works by position too: 0 shows the day field, 1 the two dates, 2
  // neither.
  ComboBoxPeriodo->addItems({"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"});
  EditDia = campo(lista, "EditDia", 2);
  EditDia->setText("1");
  EditDia->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), EditDia));
  GBPeriodo = new QWidget(lista);
  GBPeriodo->setObjectName("GBPeriodo");
  auto* periodo = new QHBoxLayout(GBPeriodo);
  periodo->setContentsMargins(0, 0, 0, 0);
  DataInicial = campoData(GBPeriodo, "DataInicial");
  DataFinal = campoData(GBPeriodo, "DataFinal");
  periodo->addWidget(DataInicial);
  periodo->addWidget(DataFinal);
  // Hidden from the start because the period begins at index 0, which uses the day field.
  GBPeriodo->hide();
  LabelRegistros = new QLabel(lista);
  LabelRegistros->setObjectName("LabelRegistros");
  BotaoConsultar = botao(lista, "BotaoConsultar", "Consultar [F9]");
  busca->addWidget(ComboBoxCampos);
  busca->addWidget(EditCriterioRapido);
  busca->addWidget(ComboBoxPeriodo);
  busca->addWidget(EditDia);
  busca->addWidget(GBPeriodo);
  busca->addWidget(LabelRegistros);
  busca->addWidget(BotaoConsultar);
  ll->addLayout(busca);
  PageControl->addTab(lista, "Consulta");

  // The document page.
  auto* edicao = new QWidget;
  edicao->setObjectName("PaginaEdits");
  auto* el = new QVBoxLayout(edicao);
  Panel4 = new QLabel(edicao);
  Panel4->setObjectName("Panel4");
  el->addWidget(Panel4);
  CbCliente = new QComboBox(edicao);
  CbCliente->setObjectName("CbCliente");
  // Editable so a name can be typed and searched. The customer's key is not stored in the combo
  // but in the member cliente, and the two have to be kept in step.
  CbCliente->setEditable(true);
  EditDoc = new QComboBox(edicao);
  EditDoc->setObjectName("EditDoc");
  EditDoc->addItems({"NC", "BC"});
  // The document type is not chosen by the user: limpaEdits sets the first entry and carrega the
  // one stored with the sale.
  EditDoc->setEnabled(false);
  EditNumero = campo(edicao, "EditNumero", 9);
  EditNumero->setEnabled(false);
  EditData = campoData(edicao, "EditData");
  DbVendedor = new QComboBox(edicao);
  DbVendedor->setObjectName("DbVendedor");
  EditFrete = new QComboBox(edicao);
  EditFrete->setObjectName("EditFrete");
  // limpaEdits picks the last entry by its index 3, and carrega matches a stored value against the
  // beginning of these texts.
  EditFrete->addItems({"0-Emit", "1-Dest", "2-Outro", QString::fromUtf8("9-Não")});
  DBVeiculo = new QComboBox(edicao);
  DBVeiculo->setObjectName("DBVeiculo");
  EditKm = campo(edicao, "EditKm", 6);
  // Four captioned fields to a row: the header takes two rows and leaves the height to
  // the item list.
  el->addLayout(vendas::CamposLadoALado({{"Cliente (F1)", CbCliente},
                                         {"Documento", EditDoc},
                                         {QString::fromUtf8("Número"), EditNumero},
                                         {"Data", EditData},
                                         {"Vendedor", DbVendedor},
                                         {"Frete", EditFrete},
                                         {"Placa", DBVeiculo},
                                         {"Km", EditKm}},
                                        4));

  BotaoGravarItem = montaCamposItem(edicao, el, 13, 5, 12);

  auto* valores = new QHBoxLayout;
  EditValorST = campo(edicao, "EditValorST", 7);
  EditValorFrete = campo(edicao, "EditValorFrete", 7);
  EditValorSeguro = campo(edicao, "EditValorSeguro", 7);
  EditValorDesconto = campo(edicao, "EditValorDesconto", 7);
  EditOutrasDesp = campo(edicao, "EditOutrasDesp", 7);
  EditValorIPI = campo(edicao, "EditValorIPI", 7);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI}) {
    // The discount is skipped because it is not a plain header value: its own handler spreads it
    // over the items. The other five are reformatted as money and added to the total when the
    // field is left.
    if (e == EditValorDesconto) continue;
    connect(e, &QLineEdit::editingFinished, this, [this, e] {
      e->setText(q(vendas::Dinheiro(valor(e))));
      CalculaTotal();
    });
  }
  connect(EditValorDesconto, &QLineEdit::editingFinished, this, &TF_Venda::EditValorDescontoExit);
  EditValorDesconto->installEventFilter(this);
  LabelTotalNota = new QLabel("0,00", edicao);
  LabelTotalNota->setObjectName("LabelTotalNota");
  QFont grande = LabelTotalNota->font();
  grande.setBold(true);
  grande.setPointSizeF(grande.pointSizeF() * 1.3);
  LabelTotalNota->setFont(grande);
  valores->addLayout(vendas::CamposEmLinha({{"Valor ST", EditValorST},
                                           {"Valor Frete", EditValorFrete},
                                           {"Seguro", EditValorSeguro},
                                           {"Desconto", EditValorDesconto},
                                           {"Out Desp", EditOutrasDesp},
                                           {"Valor IPI", EditValorIPI},
                                           {"Total da Nota:", LabelTotalNota}}));
  el->addLayout(valores);
  MemoIC = new QPlainTextEdit(edicao);
  MemoIC->setObjectName("MemoIC");
  MemoIC->setPlaceholderText(QString::fromUtf8(kPlaceholder));
  // Caps the note at about three lines of text, leaving the height to the item list below, which
  // has the stretch.
  MemoIC->setMaximumHeight(MemoIC->fontMetrics().lineSpacing() * 3 + 12);
  el->addWidget(MemoIC);
  ListViewItems = new QTreeWidget(edicao);
  ListViewItems->setObjectName("ListViewItems");
  // The last two columns hold the margin (value and percent), shown with the margin right.
  ListViewItems->setHeaderLabels({"Controle", "Produto", "Valor", "Quant...", "SubTotal", "Desc...", "Total",
                                  "Mecanico", "Extra", "Vlr. Margem", "Margem %"});
  ListViewItems->setRootIsDecorated(false);
  vendas::AjustaColunasItens(ListViewItems);
  el->addWidget(ListViewItems, 1);
  PageControl->addTab(edicao, "Cadastro");

  // vendedores_ grows in step with the combo, so entry i of the list is the seller whose key is
  // vendedores_[i]. There is no blank entry here, unlike the mechanics and vehicles.
  for (const auto& r : conn_.query("Select Controle,Nome From tvend Where Ativo IS NULL Order by Nome")) {
    vendedores_.push_back(r["Controle"].asInt());
    DbVendedor->addItem(q(r["Nome"].asString()));
  }
  // The blank entry allows an item without a mechanic. It also puts the combo one ahead of
  // mecanicos_ and nomesMecanicos_: combo index 1 is element 0.
  DBMecanico->addItem("");
  for (const auto& r : conn_.query("Select Controle,Nome From tmec Where Ativo IS NULL Order By Nome")) {
    mecanicos_.push_back(r["Controle"].asInt());
    nomesMecanicos_.push_back(r["Nome"].asString());
    DBMecanico->addItem(q(r["Nome"].asString()));
  }

  connect(BotaoConsultar, &QPushButton::clicked, this, &TF_Venda::BotaoConsultarClick);
  connect(BotaoInserir, &QPushButton::clicked, this, &TF_Venda::BotaoInserirClick);
  connect(BotaoAlterar, &QPushButton::clicked, this, &TF_Venda::BotaoAlterarClick);
  connect(BotaoExcluir, &QPushButton::clicked, this, &TF_Venda::BotaoExcluirClick);
  connect(BotaoSalvar, &QPushButton::clicked, this, &TF_Venda::BotaoSalvarClick);
  connect(BotaoCancelar, &QPushButton::clicked, this, &TF_Venda::BotaoCancelarClick);
  connect(BotaoPgt, &QPushButton::clicked, this, &TF_Venda::BotaoPgtClick);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::close);
  connect(BotaoGravarItem, &QPushButton::clicked, this, &TF_Venda::BotaoGravarItemClick);
  connect(EditCodigo, &QLineEdit::editingFinished, this, &TF_Venda::EditCodigoExit);
  connect(EditQtd, &QLineEdit::editingFinished, this, &TF_Venda::EditQtdExit);
  connect(EditCusto, &QLineEdit::editingFinished, this, &TF_Venda::EditCustoExit);
  connect(EditDescP, &QLineEdit::editingFinished, this, &TF_Venda::EditDescPExit);
  connect(EditDescV, &QLineEdit::editingFinished, this, &TF_Venda::EditDescVExit);
  // The filter gives these fields their function keys, their focus colour and, for customer and
  // vehicle, the handling on leaving. A field left out of this list loses all of that.
  CbCliente->installEventFilter(this);
  DBVeiculo->installEventFilter(this);
  DbVendedor->installEventFilter(this);
  DBMecanico->installEventFilter(this);
  ListViewItems->installEventFilter(this);
  EditQtd->installEventFilter(this);
  EditCodigo->installEventFilter(this);
  // textEdited comes only from typing, so setEditText in carrega and limpaEdits does not start a
  // customer search.
  connect(CbCliente->lineEdit(), &QLineEdit::textEdited, this, &TF_Venda::CbClienteKeyPress);
  connect(EditFrete, &QComboBox::currentIndexChanged, this, &TF_Venda::EditFreteChange);
  connect(EditNumero, &QLineEdit::editingFinished, this, [this] {
    // Only a new sale can collide with an existing number; a sale being altered would find itself.
    if (Status == "Inserindo") NotaJaExiste();
  });
  connect(ListViewItems, &QTreeWidget::itemDoubleClicked, this, &TF_Venda::ListViewItemsDblClick);
  connect(EditCriterioRapido, &QLineEdit::textEdited, this, &TF_Venda::EditCriterioRapidoChange);
  auto* desmarca = new QAction("Desmarca Mecanico", DBMecanico);
  desmarca->setObjectName("DesmarcaDebito1");
  DBMecanico->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBMecanico->addAction(desmarca);
  connect(desmarca, &QAction::triggered, this, &TF_Venda::DesmarcaDebito1Click);
  connect(BotaoImprimir, &QPushButton::clicked, this, &TF_Venda::BotaoImprimirClick);
  connect(BotaoImpMC, &QPushButton::clicked, this, &TF_Venda::BotaoImpMCClick);
  connect(BotaoImpCupom, &QPushButton::clicked, this, &TF_Venda::BotaoImpCupomClick);
  connect(BotaoEmail, &QPushButton::clicked, this, &TF_Venda::BotaoEmailClick);
  const std::pair<QPushButton*, const char*> fiscais[] = {
      {BotaoNFe, "NF-E"}, {BotaoNFCe, "NFC-E"}, {BotaoCFe, "CF-E"}, {BotaoNFSe, "NFS-E"}};
  for (const auto& [b, tipo] : fiscais) {
    const std::string t = tipo;
    connect(b, &QPushButton::clicked, this, [this, b, t, mostraVenda] {
      if (numeroSelecionado().empty()) return;
      // The caption doubles as state: a button reading \"Imprimir...\" means that the document
      // already exists and is to be printed. Captions therefore cannot be reworded freely.
      const bool emitido = b->text().startsWith("Imprimir");
      // When this hook is set it takes over completely and the code below is skipped.
      if (documentoFiscal) {
        documentoFiscal(t, emitido);
      } else if (t == "NF-E" || t == "NFC-E" || t == "CF-E" || t == "NFS-E") {
        const std::string n = numeroSelecionado();
        const vendas::fiscal::VendaFiscal v{documentoSelecionado(), n, campoSelecionado("CpfCnpj")};
        // The service invoice moves the list itself: its note may be another sale's, the
        // one of a pending batch it resolved.
        const auto localiza = [this](const std::string& d, const std::string& num, std::optional<rtl::Date> dia) {
          return LocalizaVenda(d, num, dia);
        };
        // The list is reloaded only after a new NF-e, NFC-e or CF-e. A reprint changes nothing in
        // it, and the NFS-e positions the list itself through localiza.
        if (!vendas::fiscal::EmiteDocumentoFiscal(conn_, t, v, "TF_Venda", true, this, false, [this] { BotaoEmailClick(); },
                                                  localiza) ||
            emitido || t == "NFS-E")
          return;
        mostraVenda(n);
      } else {
        ui::showMessage("A emissão de documentos fiscais não está disponível nesta versão.", ui::Icon::Exclamation);
      }
    });
  }
  // Selecting a row refreshes what depends on the sale: the fiscal state, the receipts and the
  // MDF-e menu. These checks are the reason the list is filled with its signals blocked.
  connect(DBGrid2, &QTableWidget::itemSelectionChanged, this, [this] {
    VerificaDocFiscal();
    VerificaRecebimento();
    vendas::fiscal::VerificaMenuMDFe(conn_, findChild<QMenu*>("MDFEletronico"),
                                     {documentoSelecionado(), numeroSelecionado(), campoSelecionado("CpfCnpj")});
  });
  // Reaching the bottom of the scroll bar fetches the next portion, as long as the last query said
  // there was one.
  connect(DBGrid2->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
    if (listaTemMais_ && v == DBGrid2->verticalScrollBar()->maximum()) acrescentaPagina();
  });
  connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] {
    // A double click follows the button, so it does nothing when alteration is not available.
    if (DBGrid2->rowCount() > 0 && BotaoAlterar->isEnabled()) BotaoAlterarClick();
  });
  connect(EditExtra, &QLineEdit::editingFinished, this, [this] {
    // An empty extra stays empty; only a typed amount is reformatted as money.
    if (!EditExtra->text().isEmpty()) EditExtra->setText(q(vendas::Dinheiro(valor(EditExtra))));
  });

  auto* desbloqueio = new QAction("Efetuar desbloqueio", DBGrid2);
  desbloqueio->setObjectName("Efetuardesbloqueio1");
  DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
  DBGrid2->addAction(desbloqueio);
  connect(desbloqueio, &QAction::triggered, this, &TF_Venda::Efetuardesbloqueio1Click);

  // Connected after the combos were filled: adding the first item moves the index from -1 to 0,
  // which would otherwise run a query on a half-built screen.
  connect(ComboBoxPeriodo, &QComboBox::currentIndexChanged, this, &TF_Venda::ComboBoxPeriodoChange);
  connect(ComboBoxCampos, &QComboBox::currentIndexChanged, this, [this] {
    // The old text was meant for another field. Clearing by code emits no textEdited, so a single
    // query runs.
    EditCriterioRapido->clear();
    BotaoConsultarClick();
  });
  // Digit-only fields, and amount fields that also take the comma (and the thousands point
  // the money mask writes, so a formatted amount stays editable).
  const QRegularExpression digitos("[0-9]*"), numeroVirgula("[0-9.,]*");
  for (auto* e : {EditNumero, EditKm}) e->setValidator(new QRegularExpressionValidator(digitos, e));
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI, EditQtd,
                  EditCusto, EditDescP, EditDescV, EditExtra})
    e->setValidator(new QRegularExpressionValidator(numeroVirgula, e));
  connect(EditCriterioRapido, &QLineEdit::returnPressed, this, &TF_Venda::BotaoConsultarClick);
  connect(EditDia, &QLineEdit::returnPressed, this, &TF_Venda::BotaoConsultarClick);
  TipoSistema = vendas::LeTipoSistema(conn_);
  ModoSAT = lib::ModoSATDaEmpresa(conn_);
  VendaPermitiImpressaoSemPgtInformado = lib::RetornaConfiguracao(conn_, "VendaPermitiImpressaoSemPgtInformado") == "SIM";
  // Both the company setting and the user's right are needed; the silent check shows no message
  // when the right is missing.
  PintaVendaClienteCidadeDiferente = lib::RetornaConfiguracao(conn_, "PintaVendaClienteCidadeDiferente") == "SIM" &&
                                     VerificaPermissaoSilenciosa(conn_, "Funcao Pinta Cliente de Fora Cidade", kTela);
  mostraImpressao = [](report::Document d) { report::preview(std::move(d)); };
  iniciaImpressoras();
  carregaVeiculos();
  aplicaCoresDeFoco();
  // The first query comes last, when the widgets it reads and updates exist. It calls trataBotoes
  // once more, since the buttons also depend on whether the list has rows.
  trataBotoes();
  BotaoConsultarClick();
}

// The fields stop reporting to the screen before they go (leaving a field runs its handler).
TF_Venda::~TF_Venda() { acesso::DesligaCampos(this); }

// Derives the controls from Status alone plus the number of listed rows. \"Excluindo\" is neither
// browsing nor editing: Cancel and Save are visible, Save is disabled and the fields are locked,
// so the sale can be read but not changed.
void TF_Venda::trataBotoes() {
  const bool navegando = Status == "Navegando";
  const bool editando = Status == "Inserindo" || Status == "Alterando";
  BotaoInserir->setEnabled(navegando);
  BotaoAlterar->setVisible(navegando);
  BotaoAlterar->setEnabled(navegando && DBGrid2->rowCount() > 0);
  BotaoExcluir->setVisible(navegando);
  BotaoExcluir->setEnabled(navegando && DBGrid2->rowCount() > 0);
  BotaoCancelar->setVisible(!navegando);
  BotaoSalvar->setVisible(!navegando);
  BotaoSalvar->setEnabled(editando);
  // Altering, deleting and payment need a row to act on, so an empty list disables them even while
  // browsing.
  BotaoPgt->setEnabled(navegando && DBGrid2->rowCount() > 0);
  for (auto* b : {BotaoImprimir, BotaoImpMC, BotaoImpCupom, BotaoEmail, BotaoNFe, BotaoNFCe, BotaoCFe, BotaoNFSe})
    b->setVisible(navegando);
  for (QWidget* w : std::initializer_list<QWidget*>{EditCodigo, EditQtd, EditCusto, EditDescP, EditDescV, DBMecanico,
                                                    EditExtra, BotaoGravarItem, CbCliente, DbVendedor, DBVeiculo,
                                                    EditKm, EditData, EditFrete, MemoIC})
    w->setEnabled(editando);
  if (editando) {
    // Order matters in this block. The fields are enabled first and the rights applied afterwards;
    // the other way round, enabling would undo a lock the user's role imposes. The discount is
    // enabled here because the loop above does not include it.
    EditValorDesconto->setEnabled(true);
    vendas::AplicaDireitosCampos({CbCliente, DBVeiculo, EditData, EditValorDesconto, EditDescP, EditDescV},
                                 Status == "Alterando", conn_, kTela);
    aplicaVendedorDoUsuario();
  }
  Panel4->setText("STATUS:  " + Status);
}

// Starts the list over with the criteria now on screen. Other methods call it whenever the list
// may be out of date, and it leaves the first row selected when there is one.
void TF_Venda::BotaoConsultarClick() {
  vendas::FiltroVenda f;
  f.campo = ComboBoxCampos->currentIndex();
  f.texto = s(EditCriterioRapido->text().trimmed().toUpper());
  f.periodo = ComboBoxPeriodo->currentIndex();
  f.dia = s(EditDia->text().trimmed());
  f.inicial = rdata(DataInicial->date());
  f.final = rdata(DataFinal->date());
  auto espera = ui::openWait("Consultando Dados Aguarde...");
  // The criteria are stored so that later portions use the same ones, even if the user has since
  // typed something else without querying.
  filtroLista_ = f;
  // lista_ and the grid are emptied together because they are read by the same row index.
  lista_.clear();
  {
    // Removing the rows would emit selection changes and run the handlers' queries for rows that
    // are disappearing. The block ends before selectRow, whose signal is wanted.
    const QSignalBlocker bloqueio(DBGrid2);
    DBGrid2->setRowCount(0);
  }
  acrescentaPagina();
  acesso::AjustaColunas(DBGrid2, 0);  // the customer takes the width left
  if (DBGrid2->rowCount() > 0) DBGrid2->selectRow(0);
  trataBotoes();
  // Called directly because an empty result selects no row and sends no signal, and the fiscal and
  // receipt state would still describe the previous sale.
  VerificaDocFiscal();
  VerificaRecebimento();
}

// Fetches the next portion and appends it. It resumes after the last row already held, identified
// by date and number, not by counting rows, so a sale added meanwhile at the top does not make a
// row appear twice. With lista_ empty it fetches the first portion.
void TF_Venda::acrescentaPagina() {
  vendas::FiltroVenda f = filtroLista_;
  f.linhas = vendas::kLinhasPorPagina + 1;  // one more says whether more follow
  if (!lista_.empty()) {
    // A NULL date goes into the key as an empty rtl::Date, since asDate is read only for a filled
    // one.
    const auto& ultima = lista_.back();
    f.depoisDe = vendas::FiltroVenda::Chave{ultima["Data"].isNull() ? rtl::Date{} : ultima["Data"].asDate(),
                                            ultima["Numero"].asString()};
  }
  const auto consulta = vendas::ConsultaVendas(conn_, f, agora().date);
  const auto r = conn_.query(consulta.sql, consulta.params);
  // If a portion were 100 rows, 101 are requested: getting 101 back means more follow, getting 100
  // or fewer means this was the last one.
  listaTemMais_ = r.size() > static_cast<std::size_t>(vendas::kLinhasPorPagina);
  const QSignalBlocker bloqueio(DBGrid2);
  // The extra row is not shown or stored; it comes back as the first row of the next portion.
  for (std::size_t n = 0; n < r.size() && n < static_cast<std::size_t>(vendas::kLinhasPorPagina); ++n) {
    const auto& row = r[n];
    // Row i of the grid is element i of lista_, which campoSelecionado relies on for columns the
    // grid does not show. Sorting or removing rows in the grid alone would break that.
    lista_.push_back(row);
    const int i = DBGrid2->rowCount();
    DBGrid2->insertRow(i);
    // Ten texts in the order of the grid headings; Nome_1 fills the seller column.
    const QStringList t{q(row["Nome"].asString()), q(row["Documento"].asString()), q(row["Numero"].asString()),
                        q(vendas::Dinheiro(row["Total"].asDecimal())), q(row["Pgt"].asString()),
                        q(rtl::DateToStr(row["Data"].asDate())), q(row["DocFiscal"].asString()),
                        q(row["NumFiscal"].asString()), q(row["Nome_1"].asString()), q(row["Placa"].asString())};
    for (int c = 0; c < t.size(); ++c) DBGrid2->setItem(i, c, new QTableWidgetItem(t[c]));
  }
  // While more rows are available the count is a lower bound, and the label says so: \"Mais de
  // 100\" instead of \"100\".
  LabelRegistros->setText((listaTemMais_ ? "Mais de " : "") + QString::number(DBGrid2->rowCount()) +
                          " Registros encontrados.");
  pintaLista();
}

// Shows the inputs of the chosen period, gives them starting values, drops the search text and
// queries again.
void TF_Venda::ComboBoxPeriodoChange() {
  const int p = ComboBoxPeriodo->currentIndex();
  EditDia->setVisible(p == 0);
  if (p == 0) EditDia->setText("1");
  GBPeriodo->setVisible(p == 1);
  if (p == 1) {
    const rtl::Date hoje = agora().date;
    // The range opens with the last 30 days: on 31 March it runs from 1 March to 31 March.
    DataInicial->setDate(qdata(hoje.addDays(-30)));
    DataFinal->setDate(qdata(hoje));
  }
  EditCriterioRapido->clear();
  EditCriterioRapido->setFocus();
  BotaoConsultarClick();
}

// Finds a sale by document and number and selects it. It first searches the list under the current
// criteria; failing that, and if the day is known, it narrows the period to that single day and
// searches again. False means that it was found in neither.
bool TF_Venda::LocalizaVenda(const std::string& documento, const std::string& numero, std::optional<rtl::Date> dia) {
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  // Through the list's pages until the sale is found or none is left.
  const auto seleciona = [&] {
    for (int r = 0;; ++r) {
      // At the end of the loaded rows another portion is fetched before giving up. If none is
      // left, or the fetch adds nothing, r has reached the row count and the next line ends the
      // loop.
      if (r == DBGrid2->rowCount() && listaTemMais_) acrescentaPagina();
      if (r >= DBGrid2->rowCount()) return false;
      if (DBGrid2->item(r, 1) && DBGrid2->item(r, 1)->text() == q(documento) && DBGrid2->item(r, 2) &&
          DBGrid2->item(r, 2)->text() == q(numero)) {
        DBGrid2->selectRow(r);
        return true;
      }
    }
  };
  if (seleciona()) return true;
  if (!dia) return false;
  {
    // The signal is blocked and the handler called directly below, so it runs exactly once, also
    // when the period was already on index 1 and no change would be signalled.
    const QSignalBlocker bloqueio(ComboBoxPeriodo);
    ComboBoxPeriodo->setCurrentIndex(1);
  }
  // Has to precede the two dates, because it sets them to the last 30 days. It also clears the
  // search text, which might hide the sale.
  ComboBoxPeriodoChange();
  DataInicial->setDate(qdata(*dia));
  DataFinal->setDate(qdata(*dia));
  BotaoConsultarClick();
  return seleciona();
}

// An empty text means that no row is selected; the handlers test for it before acting.
std::string TF_Venda::numeroSelecionado() const {
  const int r = DBGrid2->currentRow();
  if (r < 0 || !DBGrid2->item(r, 2)) return {};
  return s(DBGrid2->item(r, 2)->text());
}

// Reads from the stored query row, so it reaches columns such as CpfCnpj that are not displayed.
// No selection, a row beyond lista_ or an unknown column all give an empty text.
std::string TF_Venda::campoSelecionado(const char* coluna) const {
  const int r = DBGrid2->currentRow();
  if (r < 0 || static_cast<std::size_t>(r) >= lista_.size() || !lista_[static_cast<std::size_t>(r)].has(coluna)) return {};
  return lista_[static_cast<std::size_t>(r)][coluna].asString();
}

std::string TF_Venda::documentoSelecionado() const {
  const int r = DBGrid2->currentRow();
  if (r < 0 || !DBGrid2->item(r, 1)) return {};
  return s(DBGrid2->item(r, 1)->text());
}

// Tells the user who is in the way and returns true when the sale is locked: \"A\" for an
// alteration, \"E\" for a deletion. Another answer shows nothing and returns false.
bool TF_Venda::recusaBloqueio(const std::string& numero) {
  const std::string b = lib::ConsultaBloqueioDocumento(conn_, "Venda", numero);
  const char* texto = b == "A"   ? "Esta venda esta sendo alterada por outro usuario."
                      : b == "E" ? "Esta venda esta sendo excluida por outro usuario."
                                 : nullptr;
  if (!texto) return false;
  ui::showMessage(texto, ui::Icon::Exclamation);
  return true;
}

// Empties the document page and the data behind it. The date is not touched, so BotaoInserirClick
// and carrega each set it afterwards.
void TF_Venda::limpaEdits() {
  CbCliente->setEditText("");
  // The key is kept apart from the text, so emptying the combo alone would leave the previous
  // customer in place.
  cliente = 0;
  EditDoc->setCurrentIndex(0);
  EditNumero->clear();
  clientesBusca_.clear();
  nomesBusca_.clear();
  // Index 0 is the blank entry, meaning no vehicle.
  DBVeiculo->setCurrentIndex(0);
  PerguntaNumPedNumItemXML = false;
  EditKm->clear();
  EditFrete->setCurrentIndex(3);
  for (auto* e : {EditValorST, EditValorFrete, EditValorSeguro, EditValorDesconto, EditOutrasDesp, EditValorIPI})
    e->setText("0,00");
  MemoIC->clear();
  // The vectors are emptied before the refresh calls below, which draw and sum whatever itens
  // holds.
  itens.clear();
  retornos.clear();
  limpaItem();
  mostraItens();
  CalculaTotal();
  setWindowTitle(kTitulo);
}

// The discount field is an output here: it shows the discount held by the items, and the header
// values passed in do not include it. A typed discount must be spread by EditValorDescontoExit
// first, or this call overwrites it.
void TF_Venda::CalculaTotal() {
  const vendas::ValoresCabecalho v{valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro),
                                   valor(EditOutrasDesp), valor(EditValorIPI)};
  const auto t = vendas::CalculaTotal(itens, v);
  EditValorDesconto->setText(q(vendas::Dinheiro(t.desconto)));
  LabelTotalNota->setText(q(vendas::Dinheiro(t.total)));
}

// Five vectors run parallel to the combo, which has one blank entry in front: the vehicle at combo
// index 3 is element 2 of each. They must be cleared and filled together. Rebuilding the combo
// also drops the current choice.
void TF_Venda::carregaVeiculos() {
  DBVeiculo->clear();
  veiculos_.clear();
  donoVeiculo_.clear();
  kmMediaDia_.clear();
  obsVeiculo_.clear();
  modeloVeiculo_.clear();
  DBVeiculo->addItem("");
  // Every vehicle by plate: choosing one makes its owner the customer.
  for (const auto& r : conn_.query("Select Controle,Cliente,Placa,Modelo,KmMediaDia,Obs From tveic Order By Placa")) {
    veiculos_.push_back(r["Controle"].asInt());
    donoVeiculo_.push_back(r["Cliente"].asInt());
    kmMediaDia_.push_back(r["KmMediaDia"].asString());
    obsVeiculo_.push_back(r["Obs"].asString());
    modeloVeiculo_.push_back(r["Modelo"].isNull() ? 0 : r["Modelo"].asInt());
    DBVeiculo->addItem(q(r["Placa"].asString()));
  }
}

// Status is set before trataBotoes, which opens the fields according to it. The vehicles are
// reloaded before limpaEdits, which then selects the blank entry.
void TF_Venda::BotaoInserirClick() {
  if (!VerificaPermissao(conn_, "Botao Inserir", kTela)) return;
  Status = "Inserindo";
  leConfiguracoes();  // the items of this document are entered under them
  carregaVeiculos();  // vehicles registered since the screen opened
  limpaEdits();
  EditData->setDate(qdata(agora().date));
  trataBotoes();
  PageControl->setCurrentIndex(1);
  CbCliente->setFocus();
}

// Rebuilds the whole document page from the database: header, items, order references and defect
// returns. It starts from limpaEdits because the rows are appended to itens and retornos. If the
// sale no longer exists, the page stays blank.
void TF_Venda::carrega(const std::string& documento, const std::string& numero) {
  limpaEdits();
  // The LEFT JOIN keeps the sale even when its customer row is gone; the name is then simply
  // missing.
  auto h = conn_.query(
      "SELECT tvenda.*, tcli.Nome FROM tvenda LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE "
      "tvenda.Documento = :pD AND tvenda.Numero = :pN",
      {{"pD", documento}, {"pN", numero}});
  if (h.empty()) return;
  const auto& o = h[0];
  EditDoc->setCurrentIndex(std::max(0, EditDoc->findText(q(documento))));
  EditNumero->setText(q(numero));
  cliente = o["Cliente"].asInt();
  CbCliente->setEditText(q(o["Nome"].asString()));
  const int v = DBVeiculo->findText(q(o["Placa"].asString()));
  // A plate that is not in the list falls back to the blank entry, since findText returns -1.
  DBVeiculo->setCurrentIndex(v < 0 ? 0 : v);
  EditKm->setText(q(o["Km"].asString()));
  EditData->setDate(qdata(o["Data"].asDate()));
  for (std::size_t i = 0; i < vendedores_.size(); ++i)
    if (vendedores_[i] == o["Vendedor"].asInt()) DbVendedor->setCurrentIndex(static_cast<int>(i));
  // Matches by beginning, so a stored \"1\" finds \"1-Dest\". The empty value is excluded because
  // each text begins with an empty one and the loop would end on the last entry.
  for (int i = 0; i < EditFrete->count(); ++i)
    if (!o["TipoFrete"].asString().empty() && EditFrete->itemText(i).startsWith(q(o["TipoFrete"].asString())))
      EditFrete->setCurrentIndex(i);
  EditValorST->setText(q(vendas::Dinheiro(o["ST"].asDecimal())));
  EditValorFrete->setText(q(vendas::Dinheiro(o["Frete"].asDecimal())));
  EditValorSeguro->setText(q(vendas::Dinheiro(o["Seguro"].asDecimal())));
  EditOutrasDesp->setText(q(vendas::Dinheiro(o["Outros"].asDecimal())));
  EditValorIPI->setText(q(vendas::Dinheiro(o["IPI"].asDecimal())));
  MemoIC->setPlainText(q(o["Obs"].asString()));
  // The order by NumItem is what makes the position in itens equal to NumItem - 1, on which the
  // order references below depend.
  for (const auto& r : conn_.query(
           "SELECT NumMaterial, Produto, Custo, Quantidade, VlrDesconto, Mecanico, Extra, VlrMargem, Margem, CustoReal "
           "FROM titemvenda WHERE Documento = :pD AND Numero = :pN ORDER BY NumItem",
           {{"pD", documento}, {"pN", numero}})) {
    vendas::ItemDocumento i;
    i.codigo = r["NumMaterial"].asInt();
    i.descricao = r["Produto"].asString();
    i.preco = r["Custo"].asDecimal();
    i.quantidade = r["Quantidade"].asDecimal();
    i.desconto = r["VlrDesconto"].asDecimal();
    i.extra = r["Extra"].asDecimal();
    i.vlrMargem = r["VlrMargem"].asDecimal();
    i.margem = r["Margem"].asDecimal();
    // For the joker product the real cost is stored for the whole row and is brought back to one
    // unit with four decimals: 30,00 over a quantity of 4 gives 7,5000. The quantity test prevents
    // a division by zero.
    if (std::to_string(i.codigo) == coringas_.produto && i.quantidade.isPositive())
      i.custoCoringa = r["CustoReal"].asDecimal().dividedBy(i.quantidade, 4);
    // The table holds the mechanic's key, while the item carries the name. A key not among the
    // loaded mechanics leaves the name empty.
    for (std::size_t m = 0; m < mecanicos_.size(); ++m)
      if (mecanicos_[m] == r["Mecanico"].asInt()) i.mecanico = nomesMecanicos_[m];
    // Works out the figures of the row that are not read from the table, once its price, quantity
    // and discount are in place.
    vendas::CalculaItem(i);
    itens.push_back(i);
  }
  for (const auto& r : conn_.query("SELECT NumItem, Pedido, ItemPedido FROM tvendanfeped WHERE Documento = :pD AND "
                                   "Numero = :pN",
                                   {{"pD", documento}, {"pN", numero}})) {
    const auto n = static_cast<std::size_t>(r["NumItem"].asInt());
    // NumItem counts from 1, so 3 refers to itens[2]. A reference to a row that does not exist is
    // ignored instead of reading past the vector.
    if (n >= 1 && n <= itens.size()) {
      itens[n - 1].pedido = r["Pedido"].asString();
      itens[n - 1].itemPedido = r["ItemPedido"].asString();
    }
  }
  for (const auto& r : conn_.query(
           "SELECT NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, NumItemOrigem, MecOrigem FROM tretornodefeito WHERE "
           "Documento = :pD AND Numero = :pN",
           {{"pD", documento}, {"pN", numero}}))
    retornos.push_back({r["NumMaterial"].asInt(), r["DocOrigem"].asString(), r["NumOrigem"].asString(),
                        r["NumMatOrigem"].asInt(), r["NumItemOrigem"].asInt(), r["MecOrigem"].asInt()});
  mostraItens();
  // The discount shown results from this sum over the items; the header's own is not read.
  CalculaTotal();
}

// Opens the selected sale for alteration. The refusal rules are checked first, then the sale is
// loaded and locked, and only then is the user asked to confirm, with the sale in view.
void TF_Venda::BotaoAlterarClick() {
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  const std::string vendedor = lib::RetornaValorCampo(conn_, "Vendedor", "tvenda", "Numero", n);
  // The role's full-access flag goes to the refusal check together with the sale's seller and the
  // logged-in user.
  const bool completo =
      lib::RetornaValorCampo(conn_, "AcessoCompleto", "tpapel", "Controle", std::to_string(PapelLogado)) == "S";
  if (const auto r = vendas::RecusaAlteracaoVenda(conn_, d, n, rtl::StrToInt64Def(vendedor, 0), UsuarioLogado, completo)) {
    ui::showMessage(*r, ui::Icon::Exclamation);
    return;
  }
  Status = "Alterando";
  leConfiguracoes();  // the items of this document are entered under them
  carrega(d, n);
  trataBotoes();
  // The lock is taken before the question, so no other workstation can start on the sale while the
  // user reads it.
  if (!lib::EfetuaBloqueioDocumento(conn_, "Venda", "A", n)) {
    recusaBloqueio(n);
    BotaoCancelarClick();
    return;
  }
  PageControl->setCurrentIndex(1);
  if (!ui::confirm(
          "Atenção leia como funciona a Alteração de uma nota de Venda.\r\r- Contas a Receber caso exista lancamentos "
          "será excluido e você podera lancar novamente.\r- Cartão a Receber caso exista lancamentos será excluido e "
          "você podera lancar novamente.\r- Cheque a Receber caso exista lancamentos será excluido e você podera "
          "lancar novamente.\r- Forma de Pagamento caso exista lancamentos será excluido e você podera lancar "
          "novamente.\r\rConfirma a alteração do registro?")) {
    // The user declined: the lock goes back first, then the screen returns to the list. Without
    // this the sale would stay locked for the others.
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", n);
    Status = "Navegando";
    limpaEdits();
    PageControl->setCurrentIndex(0);
    EditCriterioRapido->clear();
    BotaoConsultarClick();
    EditCriterioRapido->setFocus();
    return;
  }
  EditCodigo->setFocus();
}

// Shows the sale read-only, locks it and asks before deleting. A failed lock, a refusal by the
// user, an error and a success all continue to the same reset at the end.
void TF_Venda::BotaoExcluirClick() {
  const std::string n = numeroSelecionado(), d = documentoSelecionado();
  if (n.empty() || !VerificaPermissao(conn_, "Botao Excluir", kTela)) return;
  const std::string vendedor = lib::RetornaValorCampo(conn_, "Vendedor", "tvenda", "Numero", n);
  const bool completo =
      lib::RetornaValorCampo(conn_, "AcessoCompleto", "tpapel", "Controle", std::to_string(PapelLogado)) == "S";
  if (const auto r = vendas::RecusaExclusaoVenda(conn_, d, n, rtl::StrToInt64Def(vendedor, 0), UsuarioLogado, completo)) {
    ui::showMessage(*r, ui::Icon::Exclamation);
    return;
  }
  // This status makes trataBotoes keep the fields closed while the sale is on view.
  Status = "Excluindo";
  carrega(d, n);
  trataBotoes();
  PageControl->setCurrentIndex(1);
  if (!lib::EfetuaBloqueioDocumento(conn_, "Venda", "E", n)) {
    recusaBloqueio(n);
  } else if (ui::confirm(kConfirmaExclusao)) {
    try {
      // The replication task is started only after the deletion has returned, so an exception
      // skips it.
      const std::string tarefa = vendas::ExcluiVenda(conn_, d, n);
      ui::showMessage("Parabens registro excluido com sucesso.");
      lib::IniciaTarefaReplicacao(tarefa);
    } catch (const std::exception& e) {
      // Nothing was deleted: the lock this workstation took goes.
      lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", n);
      ui::showError("excluir a venda", e.what());
    }
  } else {
    // Declined: nothing was touched, and the lock is given back.
    lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", n);
  }
  Status = "Navegando";
  limpaEdits();
  PageControl->setCurrentIndex(0);
  EditCriterioRapido->clear();
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

// Also reached through Escape. Only an insertion that already has items asks before discarding;
// the other states leave at once.
void TF_Venda::BotaoCancelarClick() {
  if (Status == "Inserindo" && !vendas::ConfirmaDescartarItens(!itens.empty())) return;
  // Has to come before limpaEdits, which empties the number that identifies the lock.
  if (Status == "Alterando") lib::EfetuaBloqueioDocumento(conn_, "Venda", "N", s(EditNumero->text()));
  Status = "Navegando";
  limpaEdits();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
}

// Runs each time the code field is left. codigoNovo filters out repeated runs, because
// editingFinished also fires when the user passes through without typing a new code.
void TF_Venda::EditCodigoExit() {
  const std::string texto = s(EditCodigo->text().trimmed());
  if (!codigoNovo(texto)) return;
  const vendas::Coringa k = coringas_.tipo(texto);
  const auto p = leProduto(texto, k);
  if (!p) {
    // An unknown product empties the field and keeps the cursor there, so the entry cannot go on
    // without a valid code.
    EditCodigo->clear();
    EditCodigo->setFocus();
    return;
  }
  // An ordinary product already in the list reopens its row; a joker always takes a new one.
  const auto existente = vendas::LinhaDoProduto(itens, p->controle);
  // Suppose product 15 is already on row 2: typing 15 again opens row 2 for editing instead of
  // adding a second row. Jokers and the coringas_.desmembramento code are exempt and may appear
  // several times.
  const bool reabre =
      existente && k == vendas::Coringa::Nenhum && std::to_string(p->controle) != coringas_.desmembramento;
  abreLinha(*p, k, reabre ? existente : std::nullopt);
}

void TF_Venda::AbreConsultaProduto() {
  // A code written by the lookup does not emit editingFinished, so the handler is called by hand.
  // A cancelled lookup only returns the cursor.
  if (vendas::ConsultaProdutoDoDocumento(conn_, this, "venda", EditCodigo, EditCodigo->text(), mostraConsulta))
    EditCodigoExit();
  EditCodigo->setFocus();
}

void TF_Venda::AbreConsultaCliente() {
  if (!vendas::ConsultaClienteDoDocumento(conn_, this, "F_Venda", CbCliente, mostraConsulta)) return;
  // The lookup names the customer by its key: the name it wrote is that customer's.
  cliente = property("Cliente").toLongLong();
  // Candidates from an earlier typed search no longer apply once a customer has been picked by
  // key.
  clientesBusca_.clear();
  nomesBusca_.clear();
  CbClienteExit();
}

// Validates and records the item in entry. The checks run from the code to the vehicle rules, each
// one returning the cursor to its field, and only after the last does the row in itens change.
void TF_Venda::BotaoGravarItemClick() {
  auto recusa = [](QWidget* foco, const char* texto) {
    ui::showMessage(texto, ui::Icon::Error);
    foco->setFocus();
  };
  if (EditCodigo->text().isEmpty() || !linha || *linha >= itens.size())
    return recusa(EditCodigo, "O Codigo tem que ser preenchido.");
  if (!valor(EditQtd).isPositive()) return recusa(EditQtd, "A Quantidade tem que ser maior que 0.");
  if (EditCusto->text().isEmpty()) return recusa(EditCusto, "O Valor unitario não pode ser vazio.");
  // Index 0 is the blank entry, so a plate is taken only from index 1 upward.
  const std::string placa = DBVeiculo->currentIndex() > 0 ? s(DBVeiculo->currentText()) : std::string();
  if (!verificaGravaItem(placa, DBVeiculo, agora().date)) return;
  if (!gravaItemExtras(*linha)) return;
  calculaItem();
  auto& i = itens[*linha];
  i.mecanico = s(DBMecanico->currentText());
  i.extra = valor(EditExtra);
  // Copied out before CompletaLinha receives the vector, so the durability question further down
  // does not depend on the reference i.
  const std::int64_t codigo = i.codigo;
  const std::string descricao = i.descricao;
  const vendas::ProdutoItem* produto = produtoDaLinha();
  vendas::CompletaLinha(conn_, itens, *linha, coringas_,
                        VerificaPermissaoSilenciosa(conn_, "Funcao Perm. Visualizar Margem", kTela), produto);
  // In workshop mode a product without durability or validity asks for them.
  if (TipoSistema == "1" && configuracoes_.confereDurabilidade == "SIM" && produto &&
      (!produto->durabilidade || produto->validade.value_or("").empty()))
    pedeDurabilidade({codigo, descricao, produto->durabilidade.value_or(""), produto->validade.value_or("")});
  // Comes after the last use of the row and its product, as it ends the entry; the list and the
  // totals are then redrawn from itens.
  limpaItem();
  mostraItens();
  CalculaTotal();
  EditCodigo->setFocus();
}

// Collects the page into a vendas::Venda, validates and saves it, then goes on to payment and back
// to the list. A refusal or an error returns early and leaves the input on the page.
void TF_Venda::BotaoSalvarClick() {
  if (Status != "Inserindo" && Status != "Alterando") return;
  // Closed while the save runs, so a second click during a message or dialog cannot start another
  // one.
  BotaoSalvar->setEnabled(false);
  // The destructor reopens the button on each way out of the method, early returns and exceptions
  // included.
  struct Reabilita {
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{BotaoSalvar};
  // F12 can arrive while the cursor is still in the customer field; this settles the customer as
  // if the field had been left.
  CbClienteExit();
  const bool alterando = Status == "Alterando";
  vendas::Venda v;
  v.documento = s(EditDoc->currentText());
  v.numero = s(EditNumero->text().trimmed());
  // An emptied field means no customer, even if cliente still holds the key of the one shown
  // before.
  v.cliente = CbCliente->currentText().trimmed().isEmpty() ? 0 : cliente;
  const int vend = DbVendedor->currentIndex();
  if (vend >= 0 && vend < static_cast<int>(vendedores_.size())) v.vendedor = vendedores_[static_cast<std::size_t>(vend)];
  // With the plate at combo index 3, ve is 2 and k picks element 2 of the parallel vectors. The
  // blank entry gives -1 and leaves the vehicle fields unset.
  const int ve = DBVeiculo->currentIndex() - 1;  // the first entry is "no vehicle"
  if (ve >= 0 && ve < static_cast<int>(veiculos_.size())) {
    const auto k = static_cast<std::size_t>(ve);
    v.veiculo = veiculos_[k];
    v.placa = s(DBVeiculo->currentText());
    v.kmMediaDia = kmMediaDia_[k];
    v.obsVeiculo = obsVeiculo_[k];
    v.modeloCodigo = modeloVeiculo_[k];
  }
  v.km = s(EditKm->text().trimmed());
  v.data = rdata(EditData->date());
  v.tipoFrete = s(EditFrete->currentText());
  v.obs = s(MemoIC->toPlainText());
  // The same order as in CalculaTotal: ST, freight, insurance, other expenses, IPI. The values are
  // positional, so swapping two would compile and store them under each other's name. The discount
  // is absent because the items carry it.
  v.valores = {valor(EditValorST), valor(EditValorFrete), valor(EditValorSeguro), valor(EditOutrasDesp), valor(EditValorIPI)};
  v.itens = itens;
  v.retornos = retornos;
  v.mecanicos = nomesMecanicos_;
  v.codigosMecanicos = mecanicos_;
  // The refusal names a field by object name. A missing seller gets its own message, which depends
  // on whether there are sellers to choose from at all; a refusal without a field only shows its
  // text.
  if (const auto r = vendas::ValidaVenda(conn_, v, alterando)) {
    ui::showMessage(r->campo == "DbVendedor" ? vendas::TextoSemVendedor(!vendedores_.empty()) : r->texto,
                    ui::Icon::Error);
    if (auto* w = findChild<QWidget*>(q(r->campo)); w && !r->campo.empty()) w->setFocus();
    return;
  }
  if (incompleto) {
    // The item being entered is recorded first; the user saves again.
    BotaoGravarItemClick();
    return;
  }
  vendas::GravacaoVenda g;
  try {
    // The number used from here on is g.numero, returned by the save, not the one typed on the
    // page.
    g = vendas::GravaVenda(conn_, v, alterando, agora(), cnpjEmpresa);
  } catch (const vendas::GravacaoRecusada& r) {
    // A refusal during the save brings its own text and title, and the page stays open for
    // correction.
    ui::showMessage(r.what(), ui::Icon::Error, r.titulo());
    return;
  } catch (const std::exception& e) {
    // Nothing was written: the screen keeps the user's input.
    ui::showError("salvar lancamento de venda", e.what());
    return;
  }
  ui::showMessage(alterando ? "Parabens registro alterado com sucesso, informe agora a forma de Pagamento"
                            : "Parabens registro inserido com sucesso, informe agora a forma de Pagamento");
  // After an insertion the old search text could hide the new sale, so it is dropped; after an
  // alteration the list keeps its search.
  if (!alterando) EditCriterioRapido->clear();
  // The silent check skips the payment step without a message, since the user did not ask for it
  // explicitly.
  if (VerificaPermissaoSilenciosa(conn_, "Botao Pagamento", kTela)) abrePagamento(v.documento, g.numero);
  // The labour and total-warranty summaries of the sale, rebuilt when the settings ask.
  if (lib::RetornaConfiguracao(conn_, "VerificaAssociaVendaMaoObra") == "SIM")
    lib::AssociaVendaMaoObra(conn_, v.documento, g.numero);
  if (lib::RetornaConfiguracao(conn_, "VerificaAssociaVendaGarTotal") == "SIM")
    lib::AssociaVendaGarantiaTotal(conn_, v.documento, g.numero);
  // The tasks start once the payment screen has closed and the summaries have been rebuilt.
  for (const auto& t : g.tarefas) lib::IniciaTarefaReplicacao(t);
  Status = "Navegando";
  limpaEdits();
  PageControl->setCurrentIndex(0);
  BotaoConsultarClick();
  EditCriterioRapido->setFocus();
}

// Opens the payment screen for one sale. The sale's key is passed through dynamic properties,
// which have to be set before exec, since that call returns only when the dialog closes.
void TF_Venda::abrePagamento(const std::string& documento, const std::string& numero) {
  QWidget* w = ui::createScreen("TF_EfetuaPagamento", this);
  if (!w) {
    ui::showMessage("A forma de pagamento não está disponível nesta versão.", ui::Icon::Exclamation);
    return;
  }
  w->setProperty("Documento", q(documento));
  w->setProperty("Numero", q(numero));
  if (auto* d = qobject_cast<QDialog*>(w)) d->exec();
  // The screen has this window as its parent, so without the delete each payment would keep one
  // more hidden screen alive until the sales window closes.
  delete w;
}

void TF_Venda::Efetuardesbloqueio1Click() {
  const std::string n = numeroSelecionado();
  // Releasing a lock asks for the same right as altering a sale.
  if (n.empty() || !VerificaPermissao(conn_, "Botao Alterar", kTela)) return;
  lib::Desbloqueia(conn_, "Venda", n);
  ui::showMessage("Desbloqueio efetuado com sucesso.");
}

// Turns the typed total discount into discounts on the items. A blank field counts as zero, which
// removes the discount.
void TF_Venda::EditValorDescontoExit() {
  if (EditValorDesconto->text().trimmed().isEmpty()) EditValorDesconto->setText("0");
  const Decimal v = valor(EditValorDesconto);
  const Decimal atual = vendas::CalculaTotal(itens, {}).desconto;
  // An unchanged total is not spread again, so individual discounts survive: with rows at 5,00 and
  // 0,00, leaving the field at 5,00 keeps them, while typing 6,00 redistributes the whole amount.
  if (v != atual) {
    // Spread, the rows are held to their products' maximum like an item's own discount.
    auto espalhado = itens;
    vendas::EspalhaDesconto(espalhado, v);
    if (const auto r = vendas::RecusaDescontoDasLinhas(conn_, espalhado)) {
      ui::showMessage(*r, ui::Icon::Error);
      EditValorDesconto->setText(q(vendas::Dinheiro(atual)));
      EditValorDesconto->setFocus();
      return;
    }
    itens = std::move(espalhado);
  }
  mostraItens();
  CalculaTotal();
}

// Reads the typed number as a percentage. If 10 comes to 25,00 on these items, the field then
// holds 25,00 and the usual handler spreads it. The amount must replace the percentage before that
// call, or 10,00 would be spread as money.
void TF_Venda::EditValorDescontoP() {
  const Decimal percentual = valor(EditValorDesconto);
  EditValorDesconto->setText(
      q(vendas::Dinheiro(vendas::DescontoCabecalhoPercentual(itens, percentual))));
  EditValorDescontoExit();
  EditOutrasDesp->setFocus();
}

// Handles the special keys and the focus changes of the fields it was installed on. Returning true
// consumes a key, so the field does not see it; focus events are passed on so that Qt still
// processes them.
bool TF_Venda::eventFilter(QObject* o, QEvent* e) {
  // A field made read-only (a right the role lacks) takes none of its keys.
  if (e->type() == QEvent::KeyPress && o->isWidgetType() && static_cast<QWidget*>(o)->isEnabled()) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (o == EditValorDesconto && k == Qt::Key_P) {
      EditValorDescontoP();
      return true;
    }
    if (o == ListViewItems && k == Qt::Key_Delete) {
      ListViewItemsDelete();
      return true;
    }
    if (o == EditQtd && (k == Qt::Key_F5 || k == Qt::Key_F6)) {
      // F5 and F6 in the quantity field each have their own action, and neither reaches
      // keyPressEvent.
      k == Qt::Key_F5 ? EditQtdF5() : EditQtdF6();
      return true;
    }
    if (o == EditCodigo && k == Qt::Key_F2) {
      AbreConsultaProduto();
      return true;
    }
    if (o == CbCliente && k == Qt::Key_F1) {
      AbreConsultaCliente();
      return true;
    }
  }
  // Entering a field colours its background and leaving restores it. The exit handlers of customer
  // and vehicle hang here too.
  if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
    auto* w = qobject_cast<QWidget*>(o);
    const bool entra = e->type() == QEvent::FocusIn;
    // The reason tells the keyboard from the mouse: only Tab and Shift+Tab open a list by
    // themselves. The opening is queued with a zero timer, so the focus change finishes first.
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // A popup of the field itself (its list, the name search) does not leave it.
    if (w && w != ListViewItems && razao != Qt::PopupFocusReason) {
      QPalette p = w->palette();
      p.setColor(QPalette::Base, entra ? palette().color(QPalette::ToolTipBase) : palette().color(QPalette::Base));
      w->setPalette(p);
      if (!entra && o == CbCliente) CbClienteExit();
      if (!entra && o == DBVeiculo) DBVeiculoExit();
      // Entering the customer starts a new search.
      if (entra && o == CbCliente) {
        // Results of a previous search are dropped, so leaving the field cannot pick from names
        // that belong to an older text.
        clientesBusca_.clear();
        nomesBusca_.clear();
      }
      // A lookup reached from the keyboard opens its list: the user picks with the arrows and Enter.
      if (entra && (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason) &&
          (o == DbVendedor || o == DBVeiculo || o == DBMecanico))
        QTimer::singleShot(0, static_cast<QComboBox*>(w), &QComboBox::showPopup);
    }
  }
  return QDialog::eventFilter(o, e);
}

// Serves the four menu entries: raise or lower, by percentage or by amount. The new prices are
// computed on a copy, and itens is replaced only after all the checks have passed.
void TF_Venda::ajustaVenda(bool acrescimo, bool percentual) {
  if (!VerificaPermissao(conn_, acrescimo ? "Menu Lancar Acrescimo" : "Menu Lancar Desconto", kTela)) return;
  if (Status != "Inserindo" && Status != "Alterando") {
    ui::showMessage("Para utilizar esta opção voce deve estar inserindo ou alterando o registro.", ui::Icon::Error);
    return;
  }
  // Without items there is no price to change, so the user is told to enter them first.
  if (itens.empty()) {
    ui::showMessage(acrescimo ? "Primeiro lance os itens e ao final aplique o acrescimo."
                              : "Primeiro lance os itens e ao final aplique o desconto.",
                    ui::Icon::Error);
    return;
  }
  if (!ui::confirm(acrescimo ? "Confirma aplicar acrescimo no preço dos itens dessa venda?"
                             : "Confirma aplicar desconto no preço dos itens dessa venda?"))
    return;
  const char* pergunta = percentual ? (acrescimo ? "Informe o percentual de acrescimo (%)" : "Informe o percentual de desconto (%)")
                                    : (acrescimo ? "Informe o valor do acrescimo (R$)" : "Informe o valor do desconto (R$)");
  const auto r = ui::inputBox(pergunta, pergunta, "");
  // Unreadable input leaves v empty, as does a box that returns nothing.
  const auto v = r ? Decimal::parseDisplay(*r) : std::nullopt;
  using vendas::Ajuste;
  const Ajuste tipo = percentual ? (acrescimo ? Ajuste::AcrescimoPercentual : Ajuste::DescontoPercentual)
                                 : (acrescimo ? Ajuste::AcrescimoValor : Ajuste::DescontoValor);
  auto ajustado = itens;
  // The test for an empty v comes first, because the call next to it dereferences it. A value that
  // AjustaPrecos rejects ends in the same message.
  if (!v || !vendas::AjustaPrecos(ajustado, tipo, *v)) {
    ui::showMessage(percentual ? "Percentual invalido." : "Valor invalido.", ui::Icon::Error);
    return;
  }
  // A lowered price is held to its product's maximum discount like a typed discount.
  if (!acrescimo)
    if (const auto recusa = vendas::RecusaReducaoDasLinhas(conn_, itens, ajustado)) {
      ui::showMessage(*recusa, ui::Icon::Error);
      return;
    }
  // From here the change is final for the page; the list and totals are rebuilt from the new
  // prices.
  itens = std::move(ajustado);
  mostraItens();
  CalculaTotal();
}

void TF_Venda::Empercentual1Click() { ajustaVenda(true, true); }
void TF_Venda::Emvalormonetario1Click() { ajustaVenda(true, false); }
void TF_Venda::Empercentual2Click() { ajustaVenda(false, true); }
void TF_Venda::Emvalormonetario2Click() { ajustaVenda(false, false); }

// Gets the keys that the focused field did not use. Keys handled here return without calling
// QDialog, whose own handling of Escape would close the window in the middle of a sale.
void TF_Venda::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F12:
      BotaoSalvarClick();
      return;
    case Qt::Key_F9:
      BotaoConsultarClick();
      return;
    case Qt::Key_F4:
      ui::showMessage("Tecla bloqueada.", ui::Icon::Exclamation);
      return;
    case Qt::Key_Escape:
      // Escape closes the screen only from the list; elsewhere it acts as the Cancel button, with
      // its question and its lock release.
      if (Status == "Navegando")
        close();
      else
        BotaoCancelarClick();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is kept from QDialog, which would press a default button, and goes to the screen's
      // own handler.
      teclaEnter();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
