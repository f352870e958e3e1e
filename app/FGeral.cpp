/*
 * Shows the general system settings in four tabs and writes them back when the window is left. The
 * constructor builds the widgets and calls carrega(), which reads one row from each settings
 * table; showEvent() adds the business sector, kept in a table of its own. Leaving goes through
 * sair(), which insists on a sector, calls grava() and, when NuvemResponde() reports an answer,
 * stores the sector too. A stored value unknown to its list is remembered on the widget by
 * mostra() and given back by valor(), so it survives a save.
 */
#include "app/FGeral.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "lib/cloud_host.h"
#include "lib/system_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

namespace {

// Name of the dynamic property that holds a value as it came from the database; mostra() and
// carrega() write it, valor() and grava() read it.
const char* const kOriginal = "valorOriginal";

QComboBox* combo(QWidget* pai, const char* nome, const QStringList& itens) {
  auto* c = new QComboBox(pai);
  c->setObjectName(nome);
  c->addItems(itens);
  return c;
}

QLineEdit* edit(QWidget* pai, const char* nome, int max) {
  auto* e = new QLineEdit(pai);
  e->setObjectName(nome);
  e->setMaxLength(max);
  return e;
}

QPlainTextEdit* memo(QWidget* pai, const char* nome) {
  auto* m = new QPlainTextEdit(pai);
  m->setObjectName(nome);
  return m;
}

// Shows a stored value in a choice list; a value that is not in the list leaves nothing
// chosen and is kept, so that saving without a choice does not lose it.
void mostra(QComboBox* c, const db::Field& f) {
  c->setProperty(kOriginal, f.isNull() ? QVariant() : QVariant(QString::fromStdString(f.asString())));
  c->setCurrentIndex(f.isNull() ? -1 : c->findText(QString::fromStdString(f.asString())));
}

// A choice wins; without one, the remembered value is written back. With "TALVEZ" stored in a
// SIM/NAO list, findText() gives -1, nothing is selected and a save writes "TALVEZ" again until
// the user picks an item. A stored NULL leaves the property invalid and goes back as NULL.
db::Param valor(const QComboBox* c) {
  if (c->currentIndex() >= 0) return c->currentText().toStdString();
  const QVariant v = c->property(kOriginal);
  return v.isValid() && !v.isNull() ? db::Param(v.toString().toStdString()) : db::Param(nullptr);
}

db::Param texto(const QLineEdit* e) { return e->text().toStdString(); }
db::Param texto(const QPlainTextEdit* m) { return m->toPlainText().toStdString(); }

// Two-digit form of the sector code: 7 gives "07" and 10 gives "10".
std::string dois(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Same order as the edits array in carrega(), which pairs the two by position. The constructor
// also looks these names up in the schema.
const char* const kColunasEmpresa[] = {"Cabecalho1", "Cabecalho2", "Cabecalho3", "Rodape1", "Rodape2"};

}  // namespace

// The position of an entry is its code: sair() stores "07" for the "Padaria" entry at index 7, and
// showEvent() selects index 7 from it again. Inserting or reordering entries would change the
// meaning of codes already stored, so a new one belongs at the end.
const QStringList& RamosNegocio() {
  static const QStringList l{
      "Meu ramo de negócio não esta nesta lista",
      "Meu ramo é Centro Automotivo, Auto Center, Eletrica, Troca de oleo, Oficina Mecanica ou outros serv. em "
      "veiculos",
      "Meu ramo é Loja de som automotivo, insulfilm, Alarmes e serviços em geral",
      "Meu ramo é Deposito de Material para contrução e acabamentos em geral",
      "Meu ramo é Auto Peças com foco em peças para motores",
      "Meu ramo é Auto Peças com produtos diversificados como a maioria no brasil",
      "Meu ramo é Venda e Locação de brinquedos em geral para salão de jogos, eventos, escolas, condominios etc...",
      "Meu ramo é Padaria, Mercearia, Mercadinho etc...",
      "Meu ramo é Venda de Peças e Assistência tácnica em eletrodomésticos em geral",
      "Meu ramo é Oficina de Motos",
      "Meu ramo é Distribuidora de cosmesticos e ou salão de beleza"};
  return l;
}

// Each entry holds the text, then the cost, profit and sale values that opcaoFilial() puts in the
// three lists. Option n is at index n - 1, and ProdutoOpcao stores n. The size 5 is also written
// out in carrega() and opcaoFilial(), so all of them have to change together.
const OpcaoFilial (&OpcoesFilial())[5] {
  static const OpcaoFilial o[5] = {
      {"1 -> ATUALIZA TODOS OS CAMPOS NORMALMENTE.", "SIM", "SIM", "SIM"},
      {"2 -> CUSTO NAO, VENDA SIM, LUCRO SERA CALCULADO.", "NAO", "CAL", "SIM"},
      {"3 -> CUSTO SIM, VENDA NAO, LUCRO SERA CALCULADO.", "SIM", "CAL", "NAO"},
      {"4 -> NAO ATUALIZA NENHUM DESTES CAMPOS.", "NAO", "NAO", "NAO"},
      {"5 -> CUSTO NAO, LUCRO SIM, VENDA SERA CALCULADA.", "NAO", "SIM", "CAL"}};
  return o;
}

std::function<void(const std::string&, const std::string&)>& AtualizaGeralRamoNegocio() {
  static std::function<void(const std::string&, const std::string&)> f;
  return f;
}

TF_Geral::TF_Geral(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("TF_Geral");
  setWindowTitle("Configuração do Sistema");
  setAttribute(Qt::WA_DeleteOnClose);
  // Without a configured host the answer is no, with no network wait. Otherwise only a result of 0
  // from PingHost() counts as an answer. The callback lets the interface handle its events and
  // returns true each time.
  NuvemResponde = [] {
    const auto nuvem = lib::ParametrosNuvem();
    if (nuvem.host.empty()) return false;
    return net::PingHost(5000, nuvem.host, 3306, [] {
             ui::service().processEvents();
             return true;
           }) == 0;
  };
  const QStringList simNao{"SIM", "NAO"};

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");

  auto* senhas = new QWidget;
  CbSolicitarSenhaBanco = combo(senhas, "CbSolicitarSenhaBanco", simNao);
  CbSolicitarSenhaRelVendaBalcao = combo(senhas, "CbSolicitarSenhaRelVendaBalcao", simNao);
  auto* fs = new QFormLayout(senhas);
  fs->addRow("Solicitar senha para operações em banco", CbSolicitarSenhaBanco);
  fs->addRow("Solicitar senha relatorios de vendas balcão", CbSolicitarSenhaRelVendaBalcao);
  PageControl1->addTab(senhas, "Senhas");

  auto* filial = new QWidget;
  auto* grupo = new QGroupBox("Defina uma das opções possiveis abaixo", filial);
  DBComboBoxOpcoes = new QComboBox(grupo);
  DBComboBoxOpcoes->setObjectName("DBComboBoxOpcoes");
  for (const auto& o : OpcoesFilial()) DBComboBoxOpcoes->addItem(o.texto);
  (new QVBoxLayout(grupo))->addWidget(DBComboBoxOpcoes);
  CbProdutoExpCusto = combo(filial, "CbProdutoExpCusto", simNao);
  CbProdutoExpLucro = combo(filial, "CbProdutoExpLucro", {"SIM", "NAO", "CAL"});
  // "CAL" too: option 5 has the sale price calculated.
  CbProdutoExpVenda = combo(filial, "CbProdutoExpVenda", {"SIM", "NAO", "CAL"});
  auto* ff = new QFormLayout(filial);
  ff->addRow(grupo);
  ff->addRow("Atualizar Custo", CbProdutoExpCusto);
  ff->addRow("Atualizar Lucro", CbProdutoExpLucro);
  ff->addRow("Atualizar Venda", CbProdutoExpVenda);
  PageControl1->addTab(filial, "Filial");

  auto* mensagem = new QWidget;
  CbAbertura = combo(mensagem, "CbAbertura", simNao);
  MemoAbertura = memo(mensagem, "MemoAbertura");
  CbVendaImpFolha = combo(mensagem, "CbVendaImpFolha", simNao);
  MemoVendaImpFolha = memo(mensagem, "MemoVendaImpFolha");
  auto* fm = new QFormLayout(mensagem);
  fm->addRow("Abertura do Sistema", CbAbertura);
  fm->addRow(MemoAbertura);
  fm->addRow("Venda -> Imprimir Folha", CbVendaImpFolha);
  fm->addRow(MemoVendaImpFolha);
  PageControl1->addTab(mensagem, "Mensagem");

  auto* outros = new QWidget;
  EditCabecalho1 = edit(outros, "EditCabecalho1", 100);
  EditCabecalho2 = edit(outros, "EditCabecalho2", 100);
  EditCabecalho3 = edit(outros, "EditCabecalho3", 100);
  EditRodape1 = edit(outros, "EditRodape1", 100);
  EditRodape2 = edit(outros, "EditRodape2", 100);
  auto* impressora = new QGroupBox("Impressora de Cupom não Fiscal", outros);
  CbModoImpressoraCupom = combo(impressora, "CbModoImpressoraCupom", {"DESLIGADA", "PADRAO", "ESPECIAL"});
  EditEndImpressoraCupom = edit(impressora, "EditEndImpressoraCupom", 80);
  EditEndImpressoraCupom->setToolTip(
      "Exemplo de porta  LPT1 , COM1 ou caminho de rede \\\\Servidor\\Nome do compartilhamento da impressora");
  CbComandoAbreGaveta = combo(impressora, "CbComandoAbreGaveta",
                              {"DESLIGADA", "DIEBOLD PROCOMP", "DATAREGIS QUICK", "BEMATECH MP4000", "DATAREGIS DT143"});
  auto* fi = new QFormLayout(impressora);
  fi->addRow("Modo", CbModoImpressoraCupom);
  fi->addRow("Porta", EditEndImpressoraCupom);
  fi->addRow("Gaveta", CbComandoAbreGaveta);
  auto* balanca = new QGroupBox("Balanca conectada ao computador", outros);
  CbBalancaTipo = combo(balanca, "CbBalancaTipo",
                        {"NENHUMA", "FILIZOLA", "TOLEDO", "TOLEDO2180", "URANO", "LUCASTEC", "MAGNA"});
  EditBalancaPorta = edit(balanca, "EditBalancaPorta", 5);
  CbBalancaBaudRate = combo(balanca, "CbBalancaBaudRate",
                            {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000",
                             "57600"});
  auto* fb = new QFormLayout(balanca);
  fb->addRow("Tipo", CbBalancaTipo);
  fb->addRow("Porta", EditBalancaPorta);
  fb->addRow("Velocidade (baud)", CbBalancaBaudRate);
  CBRamoNegocio = combo(outros, "CBRamoNegocio", RamosNegocio());
  auto* fo = new QFormLayout(outros);
  fo->addRow("Cabecalho  (Sup.)", EditCabecalho1);
  fo->addRow("Cabecalho (Inf.)", EditCabecalho2);
  fo->addRow("Cabecalho", EditCabecalho3);
  fo->addRow("Rodape (Sup.)", EditRodape1);
  fo->addRow("Rodape (Inf)", EditRodape2);
  fo->addRow(impressora);
  fo->addRow(balanca);
  fo->addRow("Ramo de Negocio", CBRamoNegocio);
  PageControl1->addTab(outros, "Outros");

  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(nome);
    return l;
  };
  LabelSystem = rotulo("LabelSystem");
  LabelTemp = rotulo("LabelTemp");
  LabelMAC = rotulo("LabelMAC");
  LabelUser = rotulo("LabelUser");
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setAutoDefault(false);
  auto* rodape = new QHBoxLayout;
  for (auto* l : {LabelSystem, LabelTemp, LabelMAC, LabelUser}) rodape->addWidget(l);
  rodape->addStretch();
  rodape->addWidget(BotaoSair);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PageControl1, 1);
  lay->addLayout(rodape);

  connect(BotaoSair, &QPushButton::clicked, this, [this] { sair(); });
  connect(CbModoImpressoraCupom, &QComboBox::currentIndexChanged, this, [this] { regraImpressora(); });
  connect(CbBalancaTipo, &QComboBox::currentIndexChanged, this, [this] { regraImpressora(); });
  connect(CbAbertura, &QComboBox::currentIndexChanged, this, [this] { regraMensagens(); });
  connect(CbVendaImpFolha, &QComboBox::currentIndexChanged, this, [this] { regraMensagens(); });
  // activated fires for a choice made by the user, not for setCurrentIndex(). Selecting the stored
  // option in carrega() therefore does not overwrite the three stored values, which may differ
  // from what the option prescribes.
  connect(DBComboBoxOpcoes, &QComboBox::activated, this, [this](int i) { opcaoFilial(i); });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
    regraImpressora();
    regraMensagens();
  });
  // Enter moves to the next field, as Tab does. In a memo it is left alone, since there it starts
  // a new line.
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
      focusNextChild();
      return true;
    }
    return false;
  });

  // One missing column among the five is enough to turn the header and footer fields off: they are
  // disabled here, and carrega() and grava() skip tempresa, as their statements name all five
  // columns.
  temEmpresa_ = true;
  for (const char* c : kColunasEmpresa) temEmpresa_ = temEmpresa_ && schema::hasColumn("tempresa", c);
  for (auto* e : {EditCabecalho1, EditCabecalho2, EditCabecalho3, EditRodape1, EditRodape2}) e->setEnabled(temEmpresa_);
  carrega();
}

void TF_Geral::carrega() {
  try {
    auto c = conn_.query("SELECT * FROM tconfigura ORDER BY Controle LIMIT 1");
    const db::Row* cfg = c.empty() ? nullptr : &c[0];
    // A null row stands for an empty table and gives a default-constructed Field, so the loading
    // lines need no separate branch for it. The row pointers go into the query results, which must
    // outlive them.
    auto campo = [](const db::Row* r, const char* nome) { return r ? (*r)[nome] : db::Field(); };
    mostra(CbSolicitarSenhaBanco, campo(cfg, "SolicitarSenhaBanco"));
    mostra(CbSolicitarSenhaRelVendaBalcao, campo(cfg, "SolicitarSenhaRelVendaBalcao"));
    mostra(CbModoImpressoraCupom, campo(cfg, "ModoImpressoraCupom"));
    EditEndImpressoraCupom->setText(QString::fromStdString(campo(cfg, "EndImpressoraCupom").asString()));
    mostra(CbComandoAbreGaveta, campo(cfg, "ComandoAbreGaveta"));
    mostra(CbBalancaTipo, campo(cfg, "BalancaTipo"));
    EditBalancaPorta->setText(QString::fromStdString(campo(cfg, "BalancaPorta").asString()));
    mostra(CbBalancaBaudRate, campo(cfg, "BalancaBaudRate"));

    auto f = conn_.query("SELECT * FROM tfilialconfigura ORDER BY Controle LIMIT 1");
    const db::Row* fil = f.empty() ? nullptr : &f[0];
    mostra(CbProdutoExpCusto, campo(fil, "ProdutoExpCusto"));
    mostra(CbProdutoExpLucro, campo(fil, "ProdutoExpLucro"));
    mostra(CbProdutoExpVenda, campo(fil, "ProdutoExpVenda"));
    const db::Field opcao = campo(fil, "ProdutoOpcao");
    DBComboBoxOpcoes->setProperty(kOriginal, opcao.isNull() ? QVariant() : QVariant(QString::fromStdString(opcao.asString())));
    // Only 1 to 5 select an item: 3 gives index 2, while NULL, 0 or 9 gives -1. The stored text
    // was kept just above, so grava() can write such a value back unchanged.
    const int n = static_cast<int>(opcao.asInt(0));
    DBComboBoxOpcoes->setCurrentIndex(!opcao.isNull() && n >= 1 && n <= 5 ? n - 1 : -1);

    auto m = conn_.query("SELECT * FROM tmensagem ORDER BY Controle LIMIT 1");
    const db::Row* msg = m.empty() ? nullptr : &m[0];
    mostra(CbAbertura, campo(msg, "Abertura"));
    MemoAbertura->setPlainText(QString::fromStdString(campo(msg, "AberturaM").asString()));
    mostra(CbVendaImpFolha, campo(msg, "VendaImpFolha"));
    MemoVendaImpFolha->setPlainText(QString::fromStdString(campo(msg, "VendaImpFolhaM").asString()));

    if (temEmpresa_) {
      auto e = conn_.query("SELECT Cabecalho1, Cabecalho2, Cabecalho3, Rodape1, Rodape2 FROM tempresa WHERE Controle = 1");
      const db::Row* emp = e.empty() ? nullptr : &e[0];
      QLineEdit* edits[] = {EditCabecalho1, EditCabecalho2, EditCabecalho3, EditRodape1, EditRodape2};
      for (int i = 0; i < 5; ++i) edits[i]->setText(QString::fromStdString(campo(emp, kColunasEmpresa[i]).asString()));
    }
  } catch (const std::exception& e) {
    ui::showError("abrir as configurações do sistema", e.what());
  }
  // Called directly because selecting an index that is already current emits no signal: a filled
  // list starts at index 0, so loading "SIM" or "DESLIGADA" into it changes nothing and the
  // handlers do not run.
  regraImpressora();
  regraMensagens();
}

// Selects the stored sector, or leads the user to the missing one. A failed query leaves codigo
// empty and so ends like a missing code, with nothing selected, and sair() will then ask for a
// choice.
void TF_Geral::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  std::string codigo;
  try {
    codigo = lib::RetornaValorCampo(conn_, "Codigo", "tramonegocio", "Controle", "1");
  } catch (const std::exception& ex) {
    ui::showError("consultar o ramo de negocio", ex.what());
  }
  bool ok = false;
  // toInt() reads base 10, so "08" gives 8 despite the leading zero, and text that is not a number
  // sets ok to false. The test below also rejects codes outside the list.
  const int n = QString::fromStdString(codigo).trimmed().toInt(&ok);
  if (!codigo.empty() && ok && n >= 0 && n < CBRamoNegocio->count()) {
    CBRamoNegocio->setCurrentIndex(n);
    PageControl1->setCurrentIndex(0);
    BotaoSair->setFocus();
  } else {
    // Index 3 is the "Outros" tab, which holds CBRamoNegocio; the number follows the order of the
    // addTab() calls.
    PageControl1->setCurrentIndex(3);
    CBRamoNegocio->setCurrentIndex(-1);
    CBRamoNegocio->setFocus();
  }
  LabelSystem->setText(QString::fromStdString("Sistema: " + lib::RetornaVariavelAmbiente("windir")));
  LabelTemp->setText(QString::fromStdString("Temp: " + os::tempFolder().string()));
  LabelMAC->setText(QString::fromStdString("MAC: (" + lib::RetornaMacAddress() + ")"));
  LabelUser->setText(QString::fromStdString("Usuário: " + lib::RetornaUsuarioWindows()));
}

// With nothing selected the text is empty and therefore not "DESLIGADA", so the port and the
// drawer stay enabled. Disabling only blocks editing: grava() still writes what the fields hold.
void TF_Geral::regraImpressora() {
  const bool ligada = CbModoImpressoraCupom->currentText() != "DESLIGADA";
  EditEndImpressoraCupom->setEnabled(ligada);
  CbComandoAbreGaveta->setEnabled(ligada);
}

// Here the test goes the other way: only "SIM" opens the memo, so an empty choice locks it. The
// text in a locked memo is still saved.
void TF_Geral::regraMensagens() {
  MemoAbertura->setEnabled(CbAbertura->currentText() == "SIM");
  MemoVendaImpFolha->setEnabled(CbVendaImpFolha->currentText() == "SIM");
}

// Takes the index, not the option number. Index 4, which is option 5, sets cost to NAO, profit to
// SIM and sale to CAL. The user can still change each list afterwards, since grava() stores the
// three values and the option separately.
void TF_Geral::opcaoFilial(int indice) {
  if (indice < 0 || indice >= 5) return;
  const auto& o = OpcoesFilial()[indice];
  CbProdutoExpCusto->setCurrentIndex(CbProdutoExpCusto->findText(o.custo));
  CbProdutoExpLucro->setCurrentIndex(CbProdutoExpLucro->findText(o.lucro));
  CbProdutoExpVenda->setCurrentIndex(CbProdutoExpVenda->findText(o.venda));
}

// Writes the settings of all the tables it covers under one Transaction and returns true only
// after commit(). A failing statement jumps past the commit to the handler, and the false result
// makes sair() keep the window open.
bool TF_Geral::grava() {
  try {
    db::Transaction t(conn_);
    const db::Params cfg{{"pSB", valor(CbSolicitarSenhaBanco)},
                         {"pSR", valor(CbSolicitarSenhaRelVendaBalcao)},
                         {"pMI", valor(CbModoImpressoraCupom)},
                         {"pEI", texto(EditEndImpressoraCupom)},
                         {"pCG", valor(CbComandoAbreGaveta)},
                         {"pBT", valor(CbBalancaTipo)},
                         {"pBP", texto(EditBalancaPorta)},
                         {"pBB", valor(CbBalancaBaudRate)}};
    // Finds the first row by Controle, the same rule carrega() uses, so the row updated is the row
    // that was shown. An empty table gives nothing and leads to the INSERT.
    auto existe = [this](const char* tabela) {
      auto r = conn_.query(std::string("SELECT Controle FROM ") + tabela + " ORDER BY Controle LIMIT 1");
      return r.empty() ? std::optional<std::int64_t>() : std::optional<std::int64_t>(r[0]["Controle"].asInt());
    };
    if (auto c = existe("tconfigura")) {
      // The copy gets the extra pC that the UPDATE needs; cfg itself stays as the INSERT uses it,
      // where Controle is written as 1.
      db::Params p = cfg;
      p.set("pC", *c);
      conn_.execute("UPDATE tconfigura SET SolicitarSenhaBanco = :pSB, SolicitarSenhaRelVendaBalcao = :pSR, "
                    "ModoImpressoraCupom = :pMI, EndImpressoraCupom = :pEI, ComandoAbreGaveta = :pCG, "
                    "BalancaTipo = :pBT, BalancaPorta = :pBP, BalancaBaudRate = :pBB WHERE Controle = :pC",
                    p);
    } else {
      conn_.execute("INSERT INTO tconfigura (Controle, SolicitarSenhaBanco, SolicitarSenhaRelVendaBalcao, "
                    "ModoImpressoraCupom, EndImpressoraCupom, ComandoAbreGaveta, BalancaTipo, BalancaPorta, "
                    "BalancaBaudRate) VALUES (1, :pSB, :pSR, :pMI, :pEI, :pCG, :pBT, :pBP, :pBB)",
                    cfg);
    }
    if (temEmpresa_)
      conn_.execute("UPDATE tempresa SET Cabecalho1 = :p1, Cabecalho2 = :p2, Cabecalho3 = :p3, Rodape1 = :p4, "
                    "Rodape2 = :p5 WHERE Controle = 1",
                    {{"p1", texto(EditCabecalho1)}, {"p2", texto(EditCabecalho2)}, {"p3", texto(EditCabecalho3)},
                     {"p4", texto(EditRodape1)}, {"p5", texto(EditRodape2)}});
    // Stores the option number as text: index 2 becomes "3". Without a selection the value
    // remembered by carrega() is used, or NULL when there was none. valor() does not fit here
    // because it would return the item's whole text.
    db::Param opcao = DBComboBoxOpcoes->currentIndex() >= 0
                          ? db::Param(std::to_string(DBComboBoxOpcoes->currentIndex() + 1))
                          : (DBComboBoxOpcoes->property(kOriginal).isValid()
                                 ? db::Param(DBComboBoxOpcoes->property(kOriginal).toString().toStdString())
                                 : db::Param(nullptr));
    db::Params fil{{"pEC", valor(CbProdutoExpCusto)},
                   {"pEL", valor(CbProdutoExpLucro)},
                   {"pEV", valor(CbProdutoExpVenda)},
                   {"pOp", opcao}};
    if (auto c = existe("tfilialconfigura")) {
      fil.set("pC", *c);
      conn_.execute("UPDATE tfilialconfigura SET ProdutoExpCusto = :pEC, ProdutoExpLucro = :pEL, "
                    "ProdutoExpVenda = :pEV, ProdutoOpcao = :pOp WHERE Controle = :pC",
                    fil);
    } else {
      conn_.execute("INSERT INTO tfilialconfigura (ProdutoExpCusto, ProdutoExpLucro, ProdutoExpVenda, ProdutoOpcao) "
                    "VALUES (:pEC, :pEL, :pEV, :pOp)",
                    fil);
    }
    db::Params msg{{"pA", valor(CbAbertura)},
                   {"pAM", texto(MemoAbertura)},
                   {"pV", valor(CbVendaImpFolha)},
                   {"pVM", texto(MemoVendaImpFolha)}};
    if (auto c = existe("tmensagem")) {
      msg.set("pC", *c);
      conn_.execute("UPDATE tmensagem SET Abertura = :pA, AberturaM = :pAM, VendaImpFolha = :pV, "
                    "VendaImpFolhaM = :pVM WHERE Controle = :pC",
                    msg);
    } else {
      conn_.execute("INSERT INTO tmensagem (Abertura, AberturaM, VendaImpFolha, VendaImpFolhaM) "
                    "VALUES (:pA, :pAM, :pV, :pVM)",
                    msg);
    }
    t.commit();
  } catch (const std::exception& e) {
    ui::showError("gravar as configurações do sistema", e.what());
    return false;
  }
  return true;
}

void TF_Geral::sair() {
  // Once the window is on its way out, further calls do nothing, so the settings are not saved
  // again.
  if (saindo_) return;
  if (CBRamoNegocio->currentIndex() < 0) {
    ui::showMessage("O Ramo de negocio tem que ser preenchido.", ui::Icon::Error);
    PageControl1->setCurrentIndex(3);
    CBRamoNegocio->setFocus();
    CBRamoNegocio->showPopup();
    return;
  }
  PageControl1->setCurrentIndex(0);
  if (!grava()) return;
  // Without an answer this block is skipped and the window closes with only the other settings
  // saved. The sector has its own transaction, opened after grava() has committed, so a failure
  // here keeps the window open but does not undo what grava() wrote.
  if (NuvemResponde()) {
    const std::string codigo = dois(CBRamoNegocio->currentIndex());
    const std::string descricao = CBRamoNegocio->currentText().toStdString();
    try {
      db::Transaction t(conn_);
      if (conn_.execute("UPDATE tramonegocio SET Codigo = :pC, Descricao = :pD", {{"pC", codigo}, {"pD", descricao}})
              .affectedRows == 0)
        conn_.execute("INSERT INTO tramonegocio (Controle, Codigo, Descricao) VALUES (1, :pC, :pD)",
                      {{"pC", codigo}, {"pD", descricao}});
      t.commit();
    } catch (const std::exception& e) {
      ui::showError("gravar o ramo de negocio", e.what());
      return;
    }
    // Runs after the commit, so a job that reads the table over another connection can find the
    // new values.
    if (auto& job = AtualizaGeralRamoNegocio()) job(codigo, descricao);
  }
  saindo_ = true;
  // Named with its class because the override below calls sair() again: a plain reject() would
  // return at the saindo_ test and leave the window open.
  QDialog::reject();
}

// QDialog sends Esc and the window's close button here, so both take the same path as BotaoSair,
// and the window stays open whenever sair() returns early, for instance with no sector chosen.
void TF_Geral::reject() { sair(); }
