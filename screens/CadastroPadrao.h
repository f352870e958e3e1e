#pragma once
// The one registry screen template: a list page with its quick filter, field chooser,
// period box and grid, an edit page, the tool-bar buttons shown by state, the status
// panel, the menu "Outros" / "Efetuar desbloqueio" and the keys; the access check per
// action and per group of fields, the edit lock (released when the window closes in the
// middle of an alteration or deletion), the key drawn from the table's numbering range,
// and the change queues for the branches and the cloud written in the save's
// transaction. A registry adds its fields, its list query and its checks.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

#include "screens/LimiteColuna.h"
#include "screens/Listagem.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QKeyEvent;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;


// The key and queue steps of a registry save, for the template and for the screens that
// create a registry row elsewhere (a lookup dialog's quick creation); see the members of
// the same names below.
std::optional<std::int64_t> ChaveNovaRegistro(db::Connection& c, const std::string& tabela, const std::string& digitada,
                                              const std::string& operacao);
std::vector<std::string> EnfileiraRegistro(db::Connection& c, const std::string& tabelaMestre, std::int64_t controle,
                                           const std::string& acao, bool nuvem);
std::string CnpjEmpresa(db::Connection& c);
void IniciaTarefasRegistro(const std::vector<std::string>& tarefas);

// One row of a registry as a save writes it.
struct LinhaRegistro {
  std::string tabela;
  std::string oQue;  // the save lock's words for the row ("uma regra")
  std::vector<std::pair<std::string, db::Param>> colunas;     // written by the insert and the update
  std::vector<std::pair<std::string, db::Param>> naInsercao;  // written by the insert only
  std::int64_t controle = 0;                                  // the row altered; 0 inserts
  bool faixa = false;          // the insert's key typed or drawn from the numbering range
  std::string chaveDigitada;   // with `faixa`: the typed key, empty for the next one
  std::string operacao;        // with `faixa`: the refusal's action ("inserir Associação")
  bool nuvem = false;          // the change also queued for the cloud
  bool filiais = true;         // the change queued for the branches (false: the table has no branch queue)
  // The captions and controls of the columns' fields, for the column check's message
  // (acesso::ValorAlemDaColuna: a column not listed is named by itself).
  std::vector<acesso::CampoColuna> campos;
};
// The write of a registry save: every value (and a typed key) checked against its
// declared column first (a value the column cannot hold throws acesso::CampoAlemDaColuna
// naming the field; nothing is written); then under the table's save lock and in one
// transaction, `checa` again (another workstation may have saved meanwhile; a refusal
// throws its message), then the insert (its key from ChaveNovaRegistro with `faixa`: a
// refused key writes nothing and answers nothing; otherwise the auto-increment's) or the
// update of `controle` (a row deleted meanwhile throws, acesso::ExigeLinhaAlterada), and
// the change queued for the branches. Answers the row's key; the workers to start after
// the commit are added to `tarefas`, each once. Column names are checked against the
// schema list.
std::optional<std::int64_t> GravaLinhaRegistro(db::Connection& c, const LinhaRegistro& linha,
                                               const std::function<std::optional<std::string>()>& checa,
                                               std::vector<std::string>* tarefas);
// The same for a record of several rows of one table saved as a whole: every row checked
// first, then one save lock and one transaction for all of them, with `checa`, then
// `antes` (the record's old rows deleted, say; what it throws rolls the save back), then
// each row written in order. Answers the rows' keys, or nothing when a key was refused
// (nothing written). Throws std::invalid_argument for no rows or rows of several tables.
std::optional<std::vector<std::int64_t>> GravaLinhasRegistro(db::Connection& c, const std::vector<LinhaRegistro>& linhas,
                                                             const std::function<std::optional<std::string>()>& checa,
                                                             const std::function<void()>& antes,
                                                             std::vector<std::string>* tarefas);
// A value as the registry grids show it: a date of the server as dd/mm/yyyy (its time
// kept), an unset date empty, any other text as it is.
QString TextoDaGrade(const std::string& valor);

class CadastroPadrao : public QDialog {
  Q_OBJECT
 public:
  QLabel* PanelStatus;
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoVisualizar, *BotaoImprimir, *BotaoExportar,
      *BotaoSalvar, *BotaoCancelar, *BotaoSair;
  QAction* EfetuarDesbloqueio;
  QMenuBar* MainMenu1;
  QMenu* Outros;  // the menu "Outros" a registry adds its own entries to
  QStackedWidget* PageControl;
  QWidget* PaginaGrid;
  QWidget* PaginaEdits;
  QFrame* PanelPrincipal;
  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QPushButton* BotaoConsultar;
  QLabel* LabelRegistros;
  QTableWidget* DBGrid1;
  QWidget* PanelFiltroRapido;
  // The period of the date items of the field chooser, hidden while a text item is chosen.
  QGroupBox* GBPeriodo;
  QDateEdit* DataInicial;
  QDateEdit* DataFinal;

  const std::string& Estado() const { return estado_; }
  // The clock the period and the registries' dates read; tests set it.
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  // The Controle of the record on the edit page while altering or deleting (0 otherwise).
  std::int64_t EmEdicao() const { return emEdicao_; }

 protected:
  CadastroPadrao(db::Connection& conn, const QString& titulo, const QStringList& campos, QWidget* parent);

  // The list query for the filter field and text; fills the grid with `preencheGrade`.
  virtual void Consulta() = 0;
  virtual void Inserir() = 0;
  virtual void Alterar() = 0;
  virtual void Excluir() = 0;
  virtual void Visualizar() = 0;
  virtual void Salvar() = 0;
  virtual void Cancelar() = 0;
  virtual void Imprimir() = 0;
  virtual void Exportar() = 0;
  virtual std::string tabela() const = 0;
  // The document kind of the edit locks (lib/Bloqueio.h); the table unless a screen says otherwise.
  virtual std::string tipoBloqueio() const { return tabela(); }
  // Empties the edit page.
  virtual void limpaEdicao() = 0;
  // The screen class the access checks name ("TF_Prod"); every registry names its own.
  virtual std::string formulario() const { return {}; }
  // The shortest quick-filter text whose change runs the query (shorter texts wait for
  // Enter, F9 or the button). 0: every change runs it.
  virtual int minimoBusca() const { return 0; }

  // The access check of `funcao` for formulario() (the refusal box is shown); a screen
  // that names no class is refused, as for a function the catalogue lacks.
  bool permite(const std::string& funcao);

  // Field groups locked by rights: each function ("Funcao Alt. Nome") with the fields it
  // guards. aplicaDireitos() runs the silent checks and disables the fields of every
  // refused group; habilitaPainel() and the active box never enable them again.
  struct GrupoDireito {
    std::string funcao;
    std::vector<QWidget*> campos;
  };
  void defineGruposDireito(std::vector<GrupoDireito> grupos) { grupos_ = std::move(grupos); }
  void aplicaDireitos();
  bool negadoPorDireito(const QWidget* w) const { return negados_.count(w) > 0; }
  // Enables `w` as `habilitado` unless a refused group locks it.
  void habilita(QWidget* w, bool habilitado);
  // The active-row box: ticking it enables every control of the edit page, unticking
  // disables all but the box (fields locked by rights stay locked either way).
  void ligaCheckBoxAtivo(QCheckBox* box);

  // Items of the field chooser that compare a date column with the period box; choosing
  // one hides the quick filter and shows the period (first day of the month to today).
  void defineItensData(std::set<int> itens) { itensData_ = std::move(itens); }
  // Choosing a text item also empties and focuses the quick filter (off by default).
  void defineLimpaFiltroAoTrocarCampo(bool limpa) { limpaFiltroNoCampo_ = limpa; }
  bool itemData() const;
  rtl::Date periodoInicial() const;
  rtl::Date periodoFinal() const;
  // The most rows a query lists (0: no limit) and its clause (" LIMIT n" or "").
  void defineLimiteLinhas(int limite) { limiteLinhas_ = limite; }
  int limiteLinhas() const { return limiteLinhas_; }
  // A registry's row limit setting ("ClienteCadastroLimiteConsulta", ...): its whole
  // number, or 50000 when it is empty or not all digits.
  int limiteDaConfiguracao(const std::string& chave);
  std::string clausulaLimite() const;

  // A list that pages, for a registry whose list can hold every row of a large table:
  // Consulta() builds its statement (ordered by a unique key, no LIMIT) and hands it here.
  // After a new query the call answers the first kLinhasPorPagina rows; when the grid is
  // scrolled to its end (or carregaTodas asks) Consulta() runs again and the call answers
  // every row read so far followed by the next page of the statement shown. `limite` caps
  // the rows in all (0: none). The caption reads "Mais de N Registros encontrados." while
  // more rows follow.
  static constexpr int kLinhasPorPagina = 200;
  db::Result consultaPaginada(const std::string& sql, const db::Params& p, int limite = 0);
  // The pages not yet read are added to the grid, for what works on every row listed
  // (print, export, a selection of the rows).
  void carregaTodas();

  void setEstado(const std::string& estado);
  // Called after every state change and list refresh, for the buttons a registry adds.
  virtual void trataBotoesProprios() {}
  // Runs the query, shows the count and refreshes the buttons; a failure is shown.
  void consultar();
  // Grid columns are `titulos`; `campos` the result's fields in the same order. Rows whose
  // `Ativo` is "N" are painted grey. Each column is as wide as its texts and the column
  // `livre` (the name or description; by default the last) takes the width left.
  void preencheGrade(const db::Result& r, const std::vector<std::string>& titulos,
                     const std::vector<std::string>& campos, int livre = -1);
  // Controle of the grid's current row (0 when the grid is empty).
  std::int64_t selecionado() const;
  // Back to the list: state "Navegando", list page, optionally an empty filter, query,
  // focus on the filter.
  void voltaLista(bool limpaFiltro);
  // The grid (or, on the edit page, the shown record) as a list for print or export.
  acesso::Listagem listagemDaGrade(bool soAtual) const;
  // Enables or disables every control of the edit panel except `exceto`.
  void habilitaPainel(bool habilitado, QWidget* exceto);
  // Pattern of the filter text ("%" + text + "%").
  std::string padrao() const;

  // The grid's current row belongs to the support user "VORLEN": warns "Este registro é
  // exclusivo da Vorlen." and refreshes the list.
  bool exclusivoVorlen();
  // The checks before altering or deleting: the record still exists (otherwise a warning
  // and the list refreshed) and no other user holds its lock (the lock's warning).
  bool podeMexer(std::int64_t controle);
  // The record still exists; otherwise a warning and the list refreshed.
  bool registroExiste(std::int64_t controle);
  // Alter, delete and view up to the edit page: `verifica` (false stops), state `estado`,
  // the record loaded by `carrega` and, unless `tipo` is null, the lock `tipo` ("A" or
  // "E") taken; when the record or the lock is missing back to the list with an empty
  // filter, on an exception (shown as `operacao`) back to the list. Then the edit page,
  // its panel enabled as `editavel`.
  bool abreRegistro(std::int64_t controle, const std::string& estado, const char* tipo, const std::string& operacao,
                    bool editavel, const std::function<bool()>& verifica, const std::function<bool()>& carrega);
  // Insert up to the empty edit page: the check "Botao Inserir" (false when refused),
  // state "Inserindo", the page emptied, its panel enabled and shown.
  bool abreInsercao();
  // Alter the grid's record up to the edit page: the check "Botao Alterar", podeMexer, the
  // record loaded by `carrega` and locked "A" (abreRegistro, an exception shown as
  // `operacao`). Answers the record's Controle, nothing when it was not opened.
  std::optional<std::int64_t> abreAlteracao(const std::string& operacao,
                                            const std::function<bool(std::int64_t)>& carrega);
  // An alteration opened by abreRegistro asks `pergunta`: confirmed, the focus goes to
  // `foco` while `ativo` is ticked (or there is no active box) and to `ativo` otherwise;
  // refused, the alteration is
  // given up (desisteDaAlteracao with `liberar`).
  void confirmaAlteracao(std::int64_t controle, const std::string& pergunta, QWidget* foco, QCheckBox* ativo,
                         const std::string& liberar);
  // Delete the grid's record: the check "Botao Excluir"; `emUso` (true stops, the screen
  // has said why) and podeMexer; the record loaded by `carrega` and locked "E"
  // (abreRegistro, an exception shown as `operacao`); `pergunta` asked and the delete
  // ended by concluiExclusao with `apaga`, `falha` and `liberar`. The workers `apaga`
  // answers start afterwards.
  void excluiRegistro(const std::string& operacao, const std::function<bool(std::int64_t)>& emUso,
                      const std::function<bool(std::int64_t)>& carrega, const std::string& pergunta,
                      const std::function<std::vector<std::string>(std::int64_t)>& apaga, const char* falha,
                      const std::string& liberar);
  // View: while viewing, the page emptied and back to the list; otherwise, after the
  // check "Botao Visualizar", the grid's record, if it still exists, loaded by `carrega`
  // on the read-only edit page (abreRegistro, an exception shown as `operacao`). True when
  // a record was opened.
  bool visualizaRegistro(const std::string& operacao, const std::function<bool(std::int64_t)>& carrega);
  // The end of a delete: when `confirmado`, `apaga` runs ("Parabens registro excluido com
  // sucesso."; acesso::RegistroEmUso shows its refusal and any other failure `falha`, each
  // releasing the lock quietly), otherwise the lock
  // is released (a failure shown as `liberar`). Then the page emptied, back to the list
  // with an empty filter.
  // Answers true when the row was deleted.
  bool concluiExclusao(std::int64_t controle, bool confirmado, const std::function<void()>& apaga, const char* falha,
                       const std::string& liberar);
  // Releases this workstation's lock on `controle`; a failure is shown as `operacao`.
  void liberaBloqueio(std::int64_t controle, const std::string& operacao);
  // An alteration not confirmed: the lock released, the page emptied, back to the list
  // with an empty filter.
  void desisteDaAlteracao(std::int64_t controle, const std::string& liberar);
  // After a successful save: the success message (an insert also empties the filter, an
  // alteration first releases the lock of `controle`), the page emptied, back to the list.
  void salvo(bool inserindo, std::int64_t controle, const std::string& liberar);
  // Cancel: the lock of `controle` released when altering or deleting, the page emptied,
  // back to the list.
  void cancela(std::int64_t controle, const std::string& liberar);
  // An empty grid shows `mensagem` (an error) and, with `reconsulta`, runs the query.
  bool gradeVazia(const char* mensagem, bool reconsulta);
  // What printing lists: nothing on an empty grid ("Selecione o registro que deseja
  // imprimir."); on the list page the query is run again first, under a wait box; on the
  // edit page only the shown record.
  std::optional<acesso::Listagem> listagemParaImprimir();
  // Exports the grid (on the edit page the shown record) as report `relatorio`; an empty
  // grid shows "Selecione o registro que deseja exportar." and, with `reconsulta`, runs
  // the query.
  void exporta(const std::string& relatorio, bool reconsulta);

  // The key of a new row of `tabela`, inside the caller's transaction: the typed key
  // when one is typed, else the next key of the table's numbering range, or 0 when the
  // table has none (the auto-increment decides). An exhausted range, or a typed key
  // outside the range, shows "Ação: Tentativa de <operacao>." with "Erro: Faixa de
  // numeração do campo controle foi esgotada" and answers nothing.
  std::optional<std::int64_t> chaveNova(const std::string& tabela, const QString& digitada,
                                        const std::string& operacao);
  // After the insert of a typed key: the range's current value moves forward to it when
  // the key lies inside the range (a failure is ignored).
  void moveFaixa(const std::string& tabela, std::int64_t chave);
  // The change of `controle` of `tabelaMestre` queued in the caller's transaction: for
  // the other branches (by the registry's setting) and, with `nuvem`, for the cloud. A
  // failure reaches the caller so the save rolls back. Answers the workers to start after
  // the commit.
  std::vector<std::string> enfileira(const std::string& tabelaMestre, std::int64_t controle,
                                     const std::string& acao, bool nuvem);
  static void iniciaTarefas(const std::vector<std::string>& tarefas);
  // The company's CNPJ (the record of tempresa), empty without one.
  std::string cnpjEmpresa();

  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;

  db::Connection& conn_;

 private:
  void campoAlterado();
  void liberaAoFechar();
  // A tool-bar key (F2 Inserir, F3 Alterar, F4 Excluir, F5 Visualizar, F7 Imprimir, F8 Sair,
  // F11 Cancelar, F12 Salvar) clicks its button when the state shows it; true when taken.
  bool teclaBotao(QKeyEvent* e);
  // The next page of a paged list, from where the grid's scroll bar stood.
  void acrescentaPagina();
  void mostraContagem();
  std::vector<std::pair<QPushButton*, int>> teclasBotoes_;
  std::string sqlPaginada_;            // the statement of the paged list shown
  db::Params parametrosPaginada_;      // and its values
  std::vector<db::Row> linhasLidas_;   // its rows read so far
  bool temMais_ = false;               // more rows follow those read
  bool continuando_ = false;           // Consulta() runs for the next page
  bool emConsulta_ = false;            // Consulta() runs (the grid's redraw asks for no page)
  std::string estado_;
  std::int64_t emEdicao_ = 0;
  std::vector<GrupoDireito> grupos_;
  std::set<const QWidget*> negados_;
  std::set<int> itensData_;
  int limiteLinhas_ = 0;
  bool limpaFiltroNoCampo_ = false;
};
