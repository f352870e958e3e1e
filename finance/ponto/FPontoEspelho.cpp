/*
 * Lists the rows of tpontoespelho with their employees, edits them, and sends them to the
 * electronic signature service. The constructor builds the fields, the period filter and the
 * signature menu and asks for a first listing; the first showing then closes the days,
 * consolidates the mirrors and, when a service address is configured, queries the listed requests
 * without asking. Requests, cancellations and reminders share one path, Assinatura, and differ in
 * the texts and the callback they hand it. Service work runs in the background with copies of the
 * connection parameters and of the signature context. The grid is shared state: the query of
 * requests takes its record keys from column 0.
 */
#include "finance/ponto/FPontoEspelho.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>

#include <fstream>

#include "access/Permissao.h"
#include "finance/ponto/Espelho.h"
#include "finance/ponto/Fechamento.h"
#include "lib/Bloqueio.h"
#include "platform/ui/segundo_plano.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

// The base class is built first and supplies the panels, the toolbar and the menu that the body
// extends. The listing stands last because Consulta reads the period filter, which is set up by
// Periodo.monta further up.
TF_PontoEspelho::TF_PontoEspelho(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent)
    : CadastroPadrao(conn, "Espelho de Ponto", {"Funcionario"}, parent), contexto_(std::move(contexto)) {
  setObjectName("F_PontoEspelho");
  BotaoEspelho = new QPushButton("Espelho", this);
  BotaoEspelho->setObjectName("BotaoEspelho");
  // insertWidget with a position belongs to QBoxLayout, so the toolbar has to keep a box layout.
  // The position after BotaoVisualizar places the two viewing buttons side by side.
  if (auto* barra = BotaoVisualizar->parentWidget()->layout())
    static_cast<QBoxLayout*>(barra)->insertWidget(barra->indexOf(BotaoVisualizar) + 1, BotaoEspelho);
  connect(BotaoEspelho, &QPushButton::clicked, this, &TF_PontoEspelho::BotaoEspelhoClick);
  DbFuncionario = new QComboBox(PanelPrincipal);
  DbFuncionario->setObjectName("DbFuncionario");
  EditData = new QDateEdit(PanelPrincipal);
  EditData->setObjectName("EditData");
  EditDataSolicitacao = new QDateEdit(PanelPrincipal);
  EditDataSolicitacao->setObjectName("EditDataSolicitacao");
  EditDataAssinatura = new QDateEdit(PanelPrincipal);
  EditDataAssinatura->setObjectName("EditDataAssinatura");
  // An empty date stays empty: the minimum date is shown as blank.
  for (auto* d : {EditData, EditDataSolicitacao, EditDataAssinatura}) {
    d->setDisplayFormat("dd/MM/yyyy");
    d->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text when the date equals the minimum, so 01/01/1900 stands for "no date" on
    // this page: carrega writes it for NULL and Salvar turns it back into NULL. The text is a
    // space because Qt takes an empty one as switching the feature off.
    d->setSpecialValueText(" ");
  }
  EditMesAno = acesso::EditLimitado(PanelPrincipal, "EditMesAno", 7, "[0-9/]*");
  // textEdited is emitted for typing, not for setText, so the rewrite below does not call this
  // handler again.
  connect(EditMesAno, &QLineEdit::textEdited, this, [this](const QString& t) {
    QString d;
    for (QChar ch : t)
      if (ch.isDigit()) d += ch;
    // The slash follows the second digit and at most four more digits are kept: "012025" becomes
    // "01/2025", and "01" becomes "01/" at once. A single digit stays as typed.
    const QString m = d.size() >= 2 ? d.left(2) + "/" + d.mid(2, 4) : d;
    // Text that already has the right form is left alone, since setText would move the cursor to
    // the end while the user is editing in the middle.
    if (m != t) {
      EditMesAno->setText(m);
      EditMesAno->setCursorPosition(static_cast<int>(m.size()));
    }
  });
  EditId = acesso::EditLimitado(PanelPrincipal, "EditId", 11, "[0-9]*");
  EditDocumentKey = acesso::EditLimitado(PanelPrincipal, "EditDocumentKey", 32);
  auto* g = new QGridLayout(PanelPrincipal);
  const std::pair<const char*, QWidget*> campos[] = {
      {"Fucionario", DbFuncionario}, {"Data", EditData},         {"Mês/Ano", EditMesAno},
      {"Solicitação", EditDataSolicitacao}, {"Assinatura", EditDataAssinatura}, {"Doc Id", EditId},
      {"Document Key", EditDocumentKey}};
  int linha = 0;
  for (const auto& [rotulo, w] : campos) {
    g->addWidget(new QLabel(rotulo, PanelPrincipal), linha, 0);
    g->addWidget(w, linha++, 1);
  }
  // The stretch goes to the empty row below the last field, so spare height gathers there and the
  // fields stay together at the top.
  g->setRowStretch(linha, 1);
  // A change of period clears the quick criterion first; otherwise the new period would still be
  // narrowed by a name typed earlier.
  Periodo.monta(*this, GBPeriodo, DataInicial, DataFinal, hoje, [this] {
    EditCriterioRapido->clear();
    consultar();
  });

  auto* assinatura = MainMenu1->addMenu("Assinatura Eletronica");
  assinatura->addAction("Solicitar Assinatura", this, [this] {
    // hoje() is read in the capture, when the menu is clicked and still on the user-interface
    // thread. The background call receives a plain date and need not touch the screen's clock.
    Assinatura("Menu Solicitar Assinatura",
               "Atenção leia como funciona a solicitação de assinatura do ponto.\r\r- O funcionario recebera um e-mail "
               "com a solicitação de assinatura eletronica.\r\rConfirma enviar a solicitação?",
               "Consultando estrutura da companhia aguarde...",
               [d = hoje()](db::Connection& c, ponto::ContextoAssinatura& x, std::int64_t k) {
                 return ponto::SolicitaAssinatura(c, x, k, d);
               });
  });
  assinatura->addAction("Cancelar Solicitação", this, [this] {
    Assinatura("Menu Cancelar Solicitacao",
               "Atenção leia como funciona o cancelamento da solicitação de assinatura do ponto.\r\r- A solicitação "
               "sera cancelada e o documento não podera mais ser assinado, porem ainda continuara podendo ser "
               "visualizado pelo destinatario.\r\rConfirma cancelar a solicitação?",
               "Solicitando cancelamento aguarde...",
               [](db::Connection& c, ponto::ContextoAssinatura& x, std::int64_t k) {
                 return ponto::CancelaSolicitacao(c, x, k);
               });
  });
  const std::pair<const char*, ponto::Canal> canais[] = {{"SMS", ponto::Canal::SMS},
                                                         {"E-mail", ponto::Canal::Email},
                                                         {"WhatsApp", ponto::Canal::WhatsApp}};
  for (const auto& [nome, canal] : canais) {
    // The action runs long after this loop and its array are gone, so it needs values of its own.
    // Named copies are also used because C++17 lambdas cannot capture structured bindings.
    const std::string n = nome;
    const ponto::Canal cn = canal;
    // The three channels share one access function, "Menu Relembrar Solicitacao"; the channel
    // changes the texts and the argument given to RelembraSolicitacao.
    assinatura->addAction(q("Relembrar Solicitação por " + n), this, [this, n, cn] {
      Assinatura("Menu Relembrar Solicitacao",
                 "Atenção leia como funciona relembrar uma solicitação de assinatura do ponto.\r\r- Sera enviado um " +
                     n + " relembrando o destinatario que o documento ainda não foi assinado.\r\rConfirma enviar o " +
                     n + "?",
                 "Enviando " + n + " aguarde...",
                 [cn](db::Connection& c, ponto::ContextoAssinatura& x, std::int64_t k) {
                   return ponto::RelembraSolicitacao(c, x, k, cn);
                 });
    });
  }
  assinatura->addAction("Cosultar Retorno das Solicitações", this, [this] { MenuCosultarRetornoSolicitaesClick(); });
  acesso::CoresFoco(this);
  consultar();
}

void TF_PontoEspelho::showEvent(QShowEvent* e) {
  CadastroPadrao::showEvent(e);
  if (mostrado_) return;
  // Set before the work starts, because Abertura shows dialogs and processes events, and another
  // show event in that time must not start it a second time. Reopening the window later does not
  // repeat it either.
  mostrado_ = true;
  Abertura();
  // The automatic check of waiting requests, when the service is configured.
  if (!contexto_.assinatura.servico.base.empty()) {
    // The flag skips the confirmation for this one call. The call comes after Abertura because
    // that ends with a new listing, so the keys read from the grid include the mirrors just built.
    CosultarRetornoSolicitaesAuto = true;
    MenuCosultarRetornoSolicitaesClick();
  }
}

void TF_PontoEspelho::Consulta() {
  db::Params p{{"pNome", padrao()}};
  // Periodo.condicao returns text for the WHERE clause and may add its own values to p, so the
  // statement is put together before p goes to the query. The name test also drops a mirror whose
  // employee row is gone, as NULL matches no LIKE pattern.
  const std::string sql =
      "SELECT e.Controle, e.Funcionario, e.Data, e.MesAno, e.DataSolicitacao, e.DataAssinatura, e.DocId, e.DocKey, "
      "e.SignKey, f.Nome, f.Email, f.Email2, f.Celular, f.Celular2 FROM tpontoespelho e LEFT JOIN tfunc f ON "
      "e.Funcionario = f.Controle WHERE f.Nome LIKE :pNome" +
      Periodo.condicao("e.Data", p) + " ORDER BY f.Nome";
  const auto r = conn_.query(sql, p);
  // Titles and field names are paired by position. Controle has to stay first, since the query of
  // requests reads the key from column 0.
  preencheGrade(r,
                {"Controle", "Data", "Funcionario", "Mês/Ano", "Solicitação", "Assinatura", "Doc Id", "Document Key",
                 "Sign Key"},
                {"Controle", "Data", "Nome", "MesAno", "DataSolicitacao", "DataAssinatura", "DocId", "DocKey",
                 "SignKey"});
  for (int i = 0; i < static_cast<int>(r.size()); ++i) {
    const auto& l = r[static_cast<std::size_t>(i)];
    // An orange row has no SignKey yet, a yellow one has a SignKey but no signature date. A row
    // with both leaves cor invalid and keeps the normal background.
    QColor cor;
    if (l["SignKey"].asString().empty()) cor = QColor(255, 204, 153);
    else if (l["DataAssinatura"].isNull()) cor = QColor(255, 255, 153);
    if (!cor.isValid()) continue;
    for (int j = 0; j < DBGrid1->columnCount(); ++j)
      if (auto* it = DBGrid1->item(i, j)) it->setBackground(cor);
  }
}

// The extra button follows the visibility of BotaoVisualizar, so it appears and disappears with
// the buttons the base class manages.
void TF_PontoEspelho::trataBotoesProprios() {
  BotaoEspelho->setVisible(BotaoVisualizar->isVisible());
}

void TF_PontoEspelho::limpaEdicao() {
  DbFuncionario->clear();
  // The blank entry carries 0 as its key, which Salvar refuses because it asks for a key of at
  // least 1. The list is read again at each clearing, so newly registered employees show up.
  DbFuncionario->addItem(QString(), 0);
  for (const auto& r : conn_.query("Select Controle,Nome From tfunc Where Ativo IS NULL Order by Nome"))
    DbFuncionario->addItem(q(r["Nome"].asString()), QVariant::fromValue<qlonglong>(r["Controle"].asInt()));
  EditData->setDate(ponto::ParaQDate(hoje()));
  EditDataSolicitacao->setDate(EditDataSolicitacao->minimumDate());
  EditDataAssinatura->setDate(EditDataAssinatura->minimumDate());
  EditMesAno->clear();
  EditId->clear();
  EditDocumentKey->clear();
}

// The closing comes first because the mirrors are consolidated from closed days. With a clock at
// 10 March the last day closed is 9 March. A failure in either step is shown, and the grid is
// listed again in both cases.
void TF_PontoEspelho::Abertura() {
  try {
    auto espera = ui::openWait("Realizando fechamento de jornada aguarde...");
    const auto r = ponto::RealizaFechamentoJornada(conn_, hoje().addDays(-1), hoje());
    espera->setMessage("Consolidando espelho de ponto aguarde...");
    if (r == ponto::ResultadoFechamento::SemMarcacoes) {
      // The wait window is closed before the message and opened again after it, so the two do not
      // compete for the screen. Having no marks does not end the work: consolidation still runs on
      // what was closed before.
      espera.reset();
      ui::showMessage("Nenhuma marcação de ponto foi encontrada.", ui::Icon::Exclamation);
      espera = ui::openWait("Consolidando espelho de ponto aguarde...");
    }
    // Without a company row the vector stays empty; otherwise it holds three lines: name, address
    // with district, city with state. CONCAT_WS skips NULL parts, so a street "Rua A", number 10
    // and no complement give "Rua A 10".
    std::vector<std::string> empresa;
    const auto e = conn_.query("SELECT Empresa, CONCAT_WS(' ', Rua, Numero, Complemento) AS Endereco, Bairro, Cidade, "
                               "Estado FROM tempresa ORDER BY Controle LIMIT 1");
    if (!e.empty())
      empresa = {e[0]["Empresa"].asString(), e[0]["Endereco"].asString() + " - " + e[0]["Bairro"].asString(),
                 e[0]["Cidade"].asString() + " - " + e[0]["Estado"].asString()};
    const auto c = ponto::ConsolidaEspelhoPonto(
        conn_, hoje(), empresa,
        [&](int i, int n, const std::string& nome) {
          espera->setProgress(i, n);
          espera->setDetail(nome);
          // The consolidation runs on the user-interface thread, so events are processed here to
          // let the progress be drawn.
          ui::service().processEvents();
        },
        [](const std::string& falha) { ui::showMessage(falha, ui::Icon::Error); });
    espera.reset();
    if (c == ponto::ResultadoConsolida::SemFechamento)
      ui::showMessage("Nenhum fechamento de jornada foi encontrado.", ui::Icon::Exclamation);
  } catch (const std::exception& e) {
    ui::showError("consolidar espelho de ponto", e.what());
  }
  consultar();
}

bool TF_PontoEspelho::carrega(std::int64_t controle) {
  // Has to come first: it rebuilds the employee list that findData searches below, and it removes
  // what a previous record left in the fields.
  limpaEdicao();
  const auto r = conn_.query("SELECT Funcionario, Data, MesAno, DataSolicitacao, DataAssinatura, DocId, DocKey FROM "
                             "tpontoespelho WHERE Controle = :pC",
                             {{"pC", controle}});
  if (r.empty()) {
    ui::showMessage("O Registro que você selecionou não existe no Banco de Dados.", ui::Icon::Error);
    return false;
  }
  // findData gives -1 for an employee who is not in the list, for example an inactive one; max
  // turns that into entry 0, the blank one.
  DbFuncionario->setCurrentIndex(
      std::max(0, DbFuncionario->findData(QVariant::fromValue<qlonglong>(r[0]["Funcionario"].asInt()))));
  auto data = [](QDateEdit* e, const db::Field& f) {
    e->setDate(f.isNull() ? e->minimumDate() : ponto::ParaQDate(f.asDate()));
  };
  data(EditData, r[0]["Data"]);
  data(EditDataSolicitacao, r[0]["DataSolicitacao"]);
  data(EditDataAssinatura, r[0]["DataAssinatura"]);
  EditMesAno->setText(q(r[0]["MesAno"].asString()));
  EditId->setText(q(r[0]["DocId"].asString()));
  EditDocumentKey->setText(q(r[0]["DocKey"].asString()));
  return true;
}

void TF_PontoEspelho::Inserir() {
  if (abreInsercao()) DbFuncionario->setFocus();
}

void TF_PontoEspelho::Alterar() {
  const auto c = abreAlteracao("alterar espelho de ponto", [&](std::int64_t k) { return carrega(k); });
  if (!c) return;
  // The employee is fixed while a mirror is being edited; the other fields stay open to change.
  DbFuncionario->setEnabled(false);
  confirmaAlteracao(*c,
                    "Atenção leia como funciona a Alteração de uma Marcação de Ponto.\r\r- Modificar uma marcação de "
                    "ponto pode implicar em como o sistema se comporta.\r\rConfirma a alteração do registro?",
                    EditData, nullptr, "liberar espelho de ponto");
}

void TF_PontoEspelho::Excluir() {
  excluiRegistro(
      "excluir espelho de ponto", [](std::int64_t) { return false; }, [&](std::int64_t k) { return carrega(k); },
      "Atenção leia como funciona a Exclusão de um Espelho de Ponto.\r\r- Excluir um espelho de ponto faz com que "
      "você não tenha mais esse documento disponivel.\r\rConfirma a exclusão do registro?",
      [&](std::int64_t k) {
        // The keys are read from the database at the moment of deletion. A mirror without a
        // document key was not sent to the platform under a known key, so just its row is removed.
        const auto r = conn_.query("SELECT DocId, DocKey FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}});
        if (!r.empty() && !r[0]["DocKey"].asString().empty()) {
          // A copy, so that replacing the token with the process token, when there is one, does
          // not alter the context the other actions use.
          ponto::ServicoAssinatura s = contexto_.assinatura.servico;
          if (contexto_.assinatura.tokenProcesso) s.token = *contexto_.assinatura.tokenProcesso;
          ponto::TPlugSign cli(s);
          const std::string chave = r[0]["DocKey"].asString(), id = r[0]["DocId"].asString();
          // A document the platform no longer lists needs no deletion there. If it is listed and
          // cannot be deleted, the exception leaves before the DELETE below, and the row keeps the
          // keys needed for another attempt. The lambdas may capture by reference because the
          // result is awaited here.
          const bool listado = !ui::EmSegundoPlano([&] { return cli.ListDocuments("", "", "", chave, "", ""); }).empty();
          if (listado && !ui::EmSegundoPlano([&] { return cli.DeleteDocument(id); }))
            throw std::runtime_error("Não foi possivel excluir o arquivo da plataforma.");
        }
        conn_.execute("DELETE FROM tpontoespelho WHERE Controle = :pC", {{"pC", k}});
        return std::vector<std::string>{};
      },
      "Ação: Tentativa de excluir arquivo da plataforma.\r\rErro: Não foi possivel realizar essa operação.\r\r"
      "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.",
      "liberar espelho de ponto");
}

void TF_PontoEspelho::Visualizar() {
  visualizaRegistro("visualizar espelho de ponto", [&](std::int64_t c) { return carrega(c); });
}

void TF_PontoEspelho::Salvar() {
  const bool inserindo = Estado() == "Inserindo";
  if (!inserindo && Estado() != "Alterando") return;
  if (DbFuncionario->currentData().toLongLong() < 1) {
    ui::showMessage("O Funcionario tem que ser preenchido.", ui::Icon::Error);
    DbFuncionario->setFocus();
    return;
  }
  if (EditMesAno->text().isEmpty()) {
    ui::showMessage("O Mes/Ano tem que ser preenchido.", ui::Icon::Error);
    EditMesAno->setFocus();
    return;
  }
  // The inverse of the loading in carrega: the minimum date, shown as blank, is stored as NULL and
  // not as 01/01/1900.
  auto data = [](const QDateEdit* e) {
    return e->date() == e->minimumDate() ? db::Param(nullptr) : db::Param(ponto::DeQDate(e->date()));
  };
  db::Params p{{"pFuncionario", DbFuncionario->currentData().toLongLong()},
               {"pMesAno", EditMesAno->text().toStdString()}};
  p.set("pData", data(EditData)).set("pDataSolicitacao", data(EditDataSolicitacao)).set("pDataAssinatura", data(EditDataAssinatura));
  // An empty id is stored as NULL, because converting empty text would give 0. SignKey has no
  // field on this page and is left out of both statements, so an edit does not disturb it.
  p.set("pDocId", EditId->text().isEmpty() ? db::Param(nullptr) : db::Param(EditId->text().toLongLong()));
  p.set("pDocKey", EditDocumentKey->text().isEmpty() ? db::Param(nullptr) : db::Param(EditDocumentKey->text().toStdString()));
  try {
    if (inserindo) {
      conn_.execute("insert into tpontoespelho ( Funcionario, Data, MesAno, DataSolicitacao, DataAssinatura, DocId, "
                    "DocKey) values ( :pFuncionario, :pData, :pMesAno, :pDataSolicitacao, :pDataAssinatura, :pDocId, "
                    ":pDocKey)",
                    p);
    } else {
      p.set("pC", EmEdicao());
      conn_.execute("update tpontoespelho set Funcionario = :pFuncionario, Data = :pData, MesAno = :pMesAno, "
                    "DataSolicitacao = :pDataSolicitacao, DataAssinatura = :pDataAssinatura, DocId = :pDocId, DocKey = "
                    ":pDocKey where Controle = :pC",
                    p);
    }
  } catch (const std::exception& e) {
    ui::showError(inserindo ? "inserir espelho de ponto" : "atualizar espelho de ponto", e.what());
    // Returning before salvo keeps the page in its editing state with the typed values, so the
    // user can correct them and save again.
    return;
  }
  salvo(inserindo, EmEdicao(), "liberar espelho de ponto");
}

void TF_PontoEspelho::Cancelar() { cancela(EmEdicao(), "liberar espelho de ponto"); }

void TF_PontoEspelho::Imprimir() {
  ui::showMessage("Em desenvolvimento aguarde nova atualização.", ui::Icon::Exclamation);
}

void TF_PontoEspelho::Exportar() {
  if (!permite("Botao Exportar")) return;
  exporta("TF_PontoEspelho", true);
}

void TF_PontoEspelho::BotaoEspelhoClick() {
  if (!permite("Botao Espelho")) return;
  // A record open on the page takes precedence over the row selected in the grid.
  const std::int64_t k = EmEdicao() ? EmEdicao() : selecionado();
  const auto r = conn_.query("SELECT e.Arquivo, e.MesAno, f.Nome FROM tpontoespelho e LEFT JOIN tfunc f ON f.Controle "
                             "= e.Funcionario WHERE e.Controle = :pC",
                             {{"pC", k}});
  if (r.empty() || r[0]["Arquivo"].isNull()) {
    ui::showMessage("Arquivo não encontrado no Banco de Dados.", ui::Icon::Error);
    return;
  }
  const auto arquivo = ponto::ArquivoEspelho(contexto_.assinatura.pasta, r[0]["Nome"].asString(), r[0]["MesAno"].asString());
  std::filesystem::create_directories(arquivo.parent_path());
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the viewer opens the file. Binary mode keeps the stored bytes unchanged, and an earlier copy
  // is replaced.
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << r[0]["Arquivo"].asString();
  QDesktopServices::openUrl(QUrl::fromLocalFile(q(arquivo.string())));
}

// Access, selection and record lock are checked before the question, so the user is not asked to
// confirm something that would be refused. The answer codes "A" and "E" of the lock query refuse;
// other answers let the action go on.
void TF_PontoEspelho::Assinatura(
    const char* funcao, const std::string& pergunta, const std::string& espera,
    const std::function<ponto::Resposta(db::Connection&, ponto::ContextoAssinatura&, std::int64_t)>& acao) {
  if (!VerificaPermissao(conn_, funcao, "TF_PontoEspelho")) return;
  const std::int64_t k = selecionado();
  if (!k) return;
  const std::string b = lib::ConsultaBloqueioDocumento(conn_, "PontoEspelho", std::to_string(k));
  if (b == "A" || b == "E") {
    ui::showMessage(lib::TextoRecusaBloqueio("PontoEspelho", b), ui::Icon::Exclamation);
    return;
  }
  if (!ui::confirm(pergunta)) return;
  ponto::Resposta r;
  try {
    auto w = ui::openWait(espera);
    // Off the user-interface thread, on a connection of its own.
    const db::ConnectParams parametros = conn_.params();
    // The action receives the context by non-const reference, so it works on this copy and its
    // changes do not reach contexto_. The lambda is mutable for the same reason.
    ponto::ContextoAssinatura x = contexto_.assinatura;
    r = ui::EmSegundoPlano([parametros, x, k, acao]() mutable {
      db::Connection outra;
      outra.connect(parametros);
      return acao(outra, x, k);
    });
  } catch (const std::exception& e) {
    ui::showError("assinatura eletronica", e.what());
    // Listed again after a failure too, since the action may have changed the row before it
    // stopped. The wait window belongs to the try block and is gone by then.
    consultar();
    return;
  }
  consultar();
  if (!r.mensagem.empty())
    ui::showMessage(r.mensagem, r.ok ? ui::Icon::Information : ui::Icon::Error,
                    r.ok ? ui::kCaptionInfo : ui::kCaption);
}

// Uses CosultarRetornoSolicitaesAuto as a one-time pass: it is cleared on refusal and before the
// work, so a later click on the menu asks for confirmation again. The access check applies to the
// automatic call as well.
void TF_PontoEspelho::MenuCosultarRetornoSolicitaesClick() {
  if (!VerificaPermissao(conn_, "Menu Consultar Solicitacoes Todas", "TF_PontoEspelho")) {
    CosultarRetornoSolicitaesAuto = false;
    return;
  }
  if (!CosultarRetornoSolicitaesAuto &&
      !ui::confirm("Atenção leia como funciona a consulta a todas solicitações.\r\r- Sera consultada todas as "
                   "solicitações de assinatura eletronica listadas nesse momento.\r\rConfirma consultar todas as "
                   "solicitações?"))
    return;
  CosultarRetornoSolicitaesAuto = false;
  // The scope is what the grid shows now, so the active name and period filters decide which
  // requests are queried.
  std::vector<std::int64_t> k;
  for (int i = 0; i < DBGrid1->rowCount(); ++i)
    if (auto* it = DBGrid1->item(i, 0)) k.push_back(it->text().toLongLong());
  try {
    auto w = ui::openWait("Consultando todas as solicitações aguarde...");
    // Off the user-interface thread, on a connection of its own.
    const db::ConnectParams parametros = conn_.params();
    ponto::ContextoAssinatura x = contexto_.assinatura;
    ui::EmSegundoPlano([parametros, x, k]() mutable {
      db::Connection outra;
      outra.connect(parametros);
      return ponto::ConsultaRetornoSolicitacoes(outra, x, k);
    });
  } catch (const std::exception& e) {
    ui::showError("atualizar espelho de ponto (consulta solicitação)", e.what());
  }
  consultar();
}
