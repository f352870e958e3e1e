/*
 * Runs the menu commands that bring customers, products and vehicle plates from other vendors'
 * systems into this one. A command checks the user's permission, settles where the source is (a
 * picked file, a fixed folder or a MySQL database), asks for confirmation and lets executa read
 * and import under a wait screen. Imports that overwrite by code read the source earlier, through
 * leAntes, so that the confirmation can tell how many records will change. An empty optional
 * passed between the steps means that the user gave up or that the failure has already been shown,
 * so callers just return.
 */
#include <QFileDialog>
#include <QFileInfo>

#include <optional>
#include <tuple>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/LeitorAccess.h"
#include "registry/import/LeitorDbf.h"
#include "registry/import/LeitorFirebird.h"
#include "registry/import/LeitorMysql.h"
#include "registry/import/LeitorParadox.h"
#include "registry/import/Valores.h"
#include "screens/CadastroPadrao.h"

namespace importacao {

namespace {

// The file the user picks for the source `nome` with the dialog's `filtro`; nothing when
// the dialog is given up.
std::optional<std::filesystem::path> escolheArquivo(QWidget* tela, const std::string& nome, const char* filtro) {
  // The name only appears in the dialog's title; the file picked is not compared with it, so a
  // renamed database is accepted.
  const QString escolhido = QFileDialog::getOpenFileName(
      tela, QString::fromStdString("Indique o arquivo do banco de dados " + nome),
      QString::fromStdString(os::programFolder().string()), filtro);
  if (escolhido.isEmpty()) return std::nullopt;
  return std::filesystem::path(escolhido.toStdString());
}

// The table file `nome` in the folder of the file the user picks; nothing when the dialog
// is given up or the folder lacks the table (said).
std::optional<std::filesystem::path> localizaTabela(QWidget* tela, const std::string& nome,
                                                    const char* filtro = "Arquivos *.dbf (*.dbf)") {
  const auto escolhido = escolheArquivo(tela, nome, filtro);
  if (!escolhido) return std::nullopt;
  // Only the folder of the picked file counts. Picking /dados/OUTRO.DBF while looking for
  // NETCLI.DBF gives /dados/NETCLI.DBF.
  const std::filesystem::path tabela =
      std::filesystem::path(QFileInfo(QString::fromStdString(escolhido->string())).absolutePath().toStdString()) / nome;
  if (!std::filesystem::exists(tabela)) {
    ui::showMessage("O Arquivo " + nome + " não foi encontrado no caminho indicado.", ui::Icon::Error,
                    "Mensagem do sistema");
    return std::nullopt;
  }
  return tabela;
}

// A FaqSystem table: in the vendor's own folder when it is there, without a dialog;
// otherwise as localizaTabela.
std::optional<std::filesystem::path> localizaFaqSystem(QWidget* tela, const std::string& nome) {
  // The fixed folder is tried for each table separately, so one table may come from there and the
  // next from a dialog.
  const auto fixa = os::windowsProgramFolder("C:\\FaqSystem\\DADOS") / nome;
  if (std::filesystem::exists(fixa)) return fixa;
  return localizaTabela(tela, nome);
}

// The Access database a vendor keeps at a fixed Windows path ("C:\\HLSYSTEMS", "Dados.mdb");
// nothing when it is missing (said).
std::optional<std::filesystem::path> localizaBanco(const char* pasta, const char* arquivo) {
  // No dialog is offered as a way out here: without the file at its fixed place the import ends.
  const auto banco = os::windowsProgramFolder(pasta) / arquivo;
  if (!std::filesystem::exists(banco)) {
    ui::showMessage("Banco de dados não localizado em " + banco.string(), ui::Icon::Error, "Mensagem do sistema");
    return std::nullopt;
  }
  return banco;
}

// The account of the workstation's Firebird server, asked at each run (nothing of it is
// kept); nothing when the user gives up.
std::optional<ConexaoFirebird> contaFirebird(const std::filesystem::path& arquivo) {
  // Only giving up ends the questions; an empty answer is passed on, and the server decides about
  // it when the database is opened. Server and port keep the defaults of ConexaoFirebird,
  // localhost and 3050.
  const auto usuario = ui::service().input({"Banco de dados Firebird", "Usuário do servidor Firebird", "SYSDBA", false});
  if (!usuario) return std::nullopt;
  const auto senha = ui::service().input({"Banco de dados Firebird", "Senha do usuário " + *usuario, "", true});
  if (!senha) return std::nullopt;
  ConexaoFirebird c;
  c.arquivo = arquivo;
  c.usuario = *usuario;
  c.senha = *senha;
  return c;
}

// The confirmation of step 2; `existentes` rows that an import by code will overwrite are
// counted in it.
bool confirma(const std::string& linhas, int existentes = 0) {
  // With 1 existing record the sentence is in the singular, with 3 in the plural, and with 0 it is
  // left out, which is also what callers get that pass no count.
  const std::string aviso =
      existentes > 0 ? "\r\r" + std::to_string(existentes) +
                           (existentes == 1 ? " cadastro já existente será atualizado" : " cadastros já existentes serão atualizados") +
                           " com os dados do outro sistema."
                     : "";
  // Anything but Yes counts as a refusal.
  return ui::service().ask({"Mensagem do sistema",
                            "Atenção esta operação vai importar os seguintes dados: \r\r" + linhas + aviso +
                                "\r\rDeseja realmente continuar?",
                            ui::Icon::Question, ui::Buttons::YesNo}) == ui::Answer::Yes;
}

// Reads the source and runs `importa` under the wait screen with its progress; the count,
// or nothing when it failed (said with `acao`).
template <class Le, class Importa>
std::optional<int> executa(const std::string& acao, const Le& le, const Importa& importa) {
  // Both reading and importing happen inside the try, so a source that cannot be opened and a row
  // that cannot be stored end in the same kind of message. The result of importa must offer
  // tarefas and importados. A count of 0 is still a success: callers test whether there is a
  // value, not whether it is above zero.
  try {
    // Declared inside the try, so an exception destroys the wait screen before the catch shows its
    // message.
    auto espera = ui::openWait("Realizando importação aguarde...");
    const Tabela t = le();
    auto r = importa(t, [&](int linha, int total, const std::string& nome) {
      espera->setProgress(linha, total);
      espera->setDetail(nome);
    });
    // The wait screen is closed before the tasks the import left in its result are started.
    espera.reset();
    IniciaTarefasRegistro(r.tarefas);
    return r.importados;
  } catch (const std::exception& e) {
    ui::showError(acao, e.what());
    return std::nullopt;
  }
}

// The table read before the confirmation (an import by code counts what it overwrites);
// nothing when it cannot be read (said).
template <class Le>
std::optional<Tabela> leAntes(const Le& le) {
  // The wait screen ends with this block, on success and on failure alike, so it never covers the
  // confirmation that follows. A table without rows is a valid result and goes on to the
  // confirmation.
  try {
    auto espera = ui::openWait("Lendo o banco de dados do outro sistema aguarde...");
    return le();
  } catch (const std::exception& e) {
    ui::showError("ler o banco de dados do outro sistema", e.what());
    return std::nullopt;
  }
}

// The text begins with its own space: 12 and " Produtos copiados com sucesso." give "12 Produtos
// copiados com sucesso."
void informa(int n, const char* texto) {
  ui::showMessage(std::to_string(n) + texto, ui::Icon::Information, "Informação do Sistema");
}

// The Firebird customers' run: the file, the account, the confirmation, the run; the list
// is searched again whatever became of it.
template <class Importa>
void clientesFirebird(db::Connection& c, QWidget* tela, const char* arquivo, const char* sql, const Importa& importa,
                      const std::function<void()>& atualiza) {
  // The permission comes before any dialog, so a user without it is not asked for a file or an
  // account.
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  const auto banco = escolheArquivo(tela, arquivo, "Arquivos *.fdb (*.fdb)");
  if (!banco) return;
  const auto conta = contaFirebird(*banco);
  // The order of the test matters: when the account was given up, the confirmation is not asked.
  if (!conta || !confirma("- Cadastro de clientes")) return;
  // The lambdas hold references to conta and sql, which is sound because executa calls them before
  // it returns.
  const auto n = executa(
      "inserir cadastro de cliente", [&] { return LeFirebird(*conta, sql); },
      [&](const Tabela& t, const Progresso& p) { return importa(c, t, p); });
  // The list is searched before the closing message, so the new rows are there when the user reads
  // the count. The test is needed because calling an empty std::function throws.
  if (atualiza) atualiza();
  if (n) informa(*n, " clientes importados com sucesso.");
}

// The Access customers' run: the fixed file, then ImportaClientesPorCodigo.
void clientesAccess(db::Connection& c, const char* pasta, const char* arquivo, const char* tabela, const char* codigo,
                    const char* ordem, const ImportaTabela& importa, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  const auto banco = localizaBanco(pasta, arquivo);
  if (!banco) return;
  // The reader is only handed over here; ImportaPorCodigo calls it inside leAntes, where a failure
  // to open the database is caught and shown. The rows are sorted by the column ordem, so they are
  // imported in that order.
  ImportaClientesPorCodigo(
      c,
      [&] {
        auto t = LeAccess(*banco, tabela);
        t.ordenaPor(ordem);
        return t;
      },
      codigo, importa, atualiza);
}

}  // namespace

// Fixes the target table tcli and the wording for customers; the steps are those of
// ImportaPorCodigo.
void ImportaClientesPorCodigo(db::Connection& c, const std::function<Tabela()>& le, const char* campoCodigo,
                              const ImportaTabela& importa, const std::function<void()>& atualiza) {
  ImportaPorCodigo(c, le, "tcli", campoCodigo, "- Cadastro de clientes", "importar cadastro de cliente", importa, atualiza,
                   " Clientes importados e ou atualizados com sucesso.");
}

// The order is read, count, confirm, import. The codes in the column campoCodigo are looked up in
// the table alvo, and the number found there goes into the question, so the user knows what will
// be overwritten before anything is written.
void ImportaPorCodigo(db::Connection& c, const std::function<Tabela()>& le, const char* alvo, const char* campoCodigo,
                      const std::string& linhas, const std::string& acao, const ImportaTabela& importa,
                      const std::function<void()>& atualiza, const std::string& fechamento) {
  const auto t = leAntes(le);
  if (!t) return;
  if (!confirma(linhas, ContaExistentes(c, alvo, CodigosDaTabela(*t, campoCodigo)))) return;
  // The table already in memory is handed over again instead of reading the source twice, so what
  // is imported is exactly what was counted in the question.
  const auto n = executa(acao, [&] { return *t; }, importa);
  // After a failure neither the list is searched again nor a count shown; executa has already told
  // the error.
  if (!n) return;
  if (atualiza) atualiza();
  ui::showMessage(std::to_string(*n) + fechamento, ui::Icon::None);
}

// The source is read only after the confirmation, and no count of existing records is given in it.
// The rows are sorted by Nome before the import.
void SistemaSICemCwinsic1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  const auto tabela = localizaTabela(tela, "TabCli.db", "Arquivos *.db (*.db)");
  if (!tabela || !confirma("- Cadastro de clientes")) return;
  const auto n = executa(
      "importar cadastro de cliente",
      [&] {
        auto t = LeParadox(*tabela);
        t.ordenaPor("Nome");
        return t;
      },
      [&c](const Tabela& t, const Progresso& p) { return ImportaClientesSic(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Clientes importados com sucesso.");
}

// Differs from SistemaDravinta1Click only in the file name shown, the query and the import;
// clientesFirebird holds the steps. The query's columns must be the ones that the import reads.
void SistemaEgon1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  clientesFirebird(c, tela, "egon.fdb", kSqlEgonCliente, ImportaClientesEgon, atualiza);
}

void SistemaDravinta1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  clientesFirebird(c, tela, "providersm.fdb", kSqlSuperOficinaCliente, ImportaClientesSuperOficina, atualiza);
}

void SistemaHLSystemsemCHLSYSTEMSDadosmdb1Click(db::Connection& c, const std::function<void()>& atualiza) {
  // The phone comes from the company with the lowest Controle; without any company it is empty
  // text. It is fetched once here and handed to the import for all rows.
  const auto empresa = c.query("SELECT Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  const std::string fone = empresa.empty() ? std::string() : empresa[0]["Telefone"].asString();
  clientesAccess(
      c, "C:\\HLSYSTEMS", "Dados.mdb", "Clientes", "Codigo_Cli", "RazSoc_Cli",
      [&](const Tabela& t, const Progresso& p) { return ImportaClientesHLSystems(c, t, fone, p); }, atualiza);
}

void SistemaProgercomemCProgercomProgercommdb1Click(db::Connection& c, const std::function<void()>& atualiza) {
  // The products come from the same database file, table TabEstoque, in
  // SistemaProgercomemCProgercomProgercommdb1ProdutoClick.
  clientesAccess(
      c, "C:\\Progercom", "BDProgercom.mdb", "TabCliente", "cliCod", "cliNome",
      [&](const Tabela& t, const Progresso& p) { return ImportaClientesProgercom(c, t, p); }, atualiza);
}

// There is no file to pick: the source is another database on the server of c, reached with the
// same account.
void SistemaCiaf1Click(db::Connection& c, const std::function<void()>& atualiza, const std::string& banco) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli") || !confirma("- Cadastro de clientes")) return;
  const auto n = executa(
      "inserir cadastro de cliente",
      [&] {
        // The second connection is opened inside the reader, so a refused login or a missing
        // database is caught by executa and shown. It lives only for the read; the import works on
        // the table returned and writes through c.
        db::Connection ciaf;
        ciaf.connect(ParametrosDoBanco(c, banco));
        return LeClientesCiaf(ciaf);
      },
      [&c](const Tabela& t, const Progresso& p) { return ImportaClientesCiaf(c, t, rtl::Date::today(), p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " clientes importados com sucesso.");
}

void SistemaQuarvela1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  // The localizaTabela default filter for .dbf files applies here, and a missing NETCLI.DBF has
  // been reported by the time it returns nothing.
  const auto tabela = localizaTabela(tela, "NETCLI.DBF");
  if (!tabela || !confirma("- Cadastro de clientes")) return;
  const auto n = executa(
      "inserir cadastro de cliente", [&] { return LeDbf(*tabela); },
      [&c](const Tabela& t, const Progresso& p) { return ImportaClientesNetPlus(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Clientes importados com sucesso.");
}

// Two imports in one command, each with its own file search and confirmation. Customers go first
// because a plate whose customer is not registered is left out and listed at the end. Giving up or
// refusing the customers still leads to the plates, which lets a user import the plates alone.
void SistemaFaqSystem1Click(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Cli")) return;
  // The customers first; the plates follow whatever became of them.
  if (const auto clientes = localizaFaqSystem(tela, "CLIENTES.DBF"); clientes && confirma("- Cadastro de clientes")) {
    const auto n = executa(
        "inserir cadastro de cliente", [&] { return LeDbf(*clientes); },
        [&c](const Tabela& t, const Progresso& p) { return ImportaClientesFaqSystem(c, t, p); });
    if (atualiza) atualiza();
    if (n) informa(*n, " Clientes importados com sucesso.");
  }
  const auto placas = localizaFaqSystem(tela, "PLACA.DBF");
  if (!placas || !confirma("- Cadastro de placas")) return;
  // executa hands back only the count, so the import's lambda copies the list of refused plates
  // into this variable, which outlives the run.
  std::vector<std::string> semCliente;
  const auto n = executa("inserir cadastro de placa", [&] { return LeDbf(*placas); }, [&](const Tabela& t, const Progresso& p) {
    auto r = ImportaPlacasFaqSystem(c, t, p);
    semCliente = r.semCliente;
    return r;
  });
  if (atualiza) atualiza();
  if (!n) return;
  informa(*n, " Placas importadas com sucesso.");
  // The refused plates are joined with commas, "AAA1111, BBB2222". The message comes after the
  // count, and only when at least one plate was refused.
  if (!semCliente.empty()) {
    std::string lista;
    for (const auto& p : semCliente) lista += (lista.empty() ? "" : ", ") + p;
    ui::showMessage("As placas a seguir não foram importadas porque o cliente delas não está cadastrado: " + lista + ".",
                    ui::Icon::Exclamation, "Mensagem do sistema");
  }
}

void SistemaQuarvela1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  // Product commands ask for the right on TF_Prod, customer commands for the one on TF_Cli, so a
  // user may hold one without the other.
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto tabela = localizaTabela(tela, "NETEST.DBF");
  if (!tabela || !confirma("- Cadastro de produtos")) return;
  const auto n = executa(
      "importar cadastro de produto", [&] { return LeDbf(*tabela); },
      [&c](const Tabela& t, const Progresso& p) { return ImportaProdutosNetPlus(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Produtos copiados com sucesso.");
}

void SistemaCiaf1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza, const std::string& banco) {
  // The confirmation comes before the other database is contacted, so a refusal costs no
  // connection.
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod") || !confirma("- Cadastro de produtos")) return;
  const auto n = executa(
      "inserir cadastro de produto",
      [&] {
        db::Connection ciaf;
        ciaf.connect(ParametrosDoBanco(c, banco));
        return LeProdutosCiaf(ciaf);
      },
      [&c](const Tabela& t, const Progresso& p) { return ImportaProdutosCiaf(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " produtos importados com sucesso.");
}

void SistemaFaqSystem1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto tabela = localizaFaqSystem(tela, "PRODUTOS.DBF");
  // One confirmation covers products, groups and brands, as a single run over PRODUTOS.DBF
  // follows; the table is not read before the user agrees.
  if (!tabela || !confirma("- Cadastro de produtos\r- Cadastro de grupos\r- Cadastro de marcas")) return;
  const auto n = executa(
      "importar cadastro de produto", [&] { return LeDbf(*tabela); },
      [&c](const Tabela& t, const Progresso& p) { return ImportaProdutosFaqSystem(c, t, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Produtos copiados com sucesso.");
}

namespace {

// The Access products' run: the fixed file, then ImportaPorCodigo.
void produtosAccess(db::Connection& c, const char* pasta, const char* arquivo, const char* tabela, const char* codigo,
                    const char* ordem, const std::string& linhas, const ImportaTabela& importa,
                    const std::function<void()>& atualiza) {
  // Counterpart of clientesAccess for the table tproduto. The caller words the confirmation,
  // because some sources bring groups and brands along with the products.
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto banco = localizaBanco(pasta, arquivo);
  if (!banco) return;
  ImportaPorCodigo(
      c,
      [&] {
        auto t = LeAccess(*banco, tabela);
        t.ordenaPor(ordem);
        return t;
      },
      "tproduto", codigo, linhas, "importar cadastro de produto", importa, atualiza,
      " Produtos inseridos e ou atualizados com sucesso!");
}

}  // namespace

void SistemaSICemCwinsic1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto tabela = localizaTabela(tela, "TabEst1.db", "Arquivos *.db (*.db)");
  if (!tabela) return;
  // Read before the confirmation, as the products are matched by the code in Controle and the
  // question tells how many exist already. The rows keep the order of the file.
  const auto t = leAntes([&] { return LeParadox(*tabela); });
  if (!t || !confirma("- Cadastro de produtos\r- Cadastro de marcas",
                      ContaExistentes(c, "tproduto", CodigosDaTabela(*t, "Controle"))))
    return;
  // Same steps as ImportaPorCodigo up to here, but the list is searched again even when the import
  // failed.
  const auto n = executa(
      "importar cadastro de produto", [&] { return *t; },
      [&c](const Tabela& x, const Progresso& p) { return ImportaProdutosSic(c, x, p); });
  if (atualiza) atualiza();
  if (n) informa(*n, " Produtos copiados com sucesso.");
}

void SistemaDravinta1ProdutoClick(db::Connection& c, QWidget* tela, const std::function<void()>& atualiza) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const auto banco = escolheArquivo(tela, "providersm.fdb", "Arquivos *.fdb (*.fdb)");
  if (!banco) return;
  // The account is asked once and serves both queries below, as does the single confirmation.
  const auto conta = contaFirebird(*banco);
  if (!conta || !confirma("- Cadastro de produtos\r- Cadastro de grupos")) return;
  // The groups follow whatever became of the products: they take the codes the products name.
  if (const auto n = executa(
          "inserir cadastro de produto", [&] { return LeFirebird(*conta, kSqlSuperOficinaProduto); },
          [&c](const Tabela& t, const Progresso& p) { return ImportaProdutosSuperOficina(c, t, p); }))
    informa(*n, " produtos importados com sucesso.");
  if (const auto n = executa(
          "inserir cadastro de grupo", [&] { return LeFirebird(*conta, kSqlSuperOficinaGrupo); },
          [&c](const Tabela& t, const Progresso& p) { return ImportaGruposSuperOficina(c, t, p); }))
    informa(*n, " grupos importados com sucesso.");
  // One search after both runs is enough, and it happens even if one or both failed.
  if (atualiza) atualiza();
}

void SistemaHSInformatica1Click(db::Connection& c, QWidget* tela) {
  if (!VerificaPermissao(c, "Botao Alterar", "TF_Prod")) return;
  const QString escolhido = QFileDialog::getOpenFileName(tela, "Ler Arquivo de banco de dados do HS Zeradodedav",
                                                         QString::fromStdString(os::programFolder().string()),
                                                         "Arquivos *.db (*.db)");
  if (escolhido.isEmpty()) return;
  // The whole folder matters, not the file picked: PRODUTOS.db, Marcas.DB and GRUPOS.DB are all
  // read from it.
  const std::filesystem::path pasta = QFileInfo(escolhido).absolutePath().toStdString();
  // Only the products' table is checked beforehand. If one of the other two is missing, LeParadox
  // throws and executa shows the message when its turn comes.
  if (!std::filesystem::exists(pasta / "PRODUTOS.db")) {
    ui::showMessage("O Arquivo PRODUTOS.db não foi encontrado no caminho indicado.", ui::Icon::Error,
                    "Mensagem do sistema");
    return;
  }
  const auto t = leAntes([&] { return LeParadox(pasta / "PRODUTOS.db"); });
  if (!t || !confirma("- Cadastro de produtos\r- Cadastro de grupos\r- Cadastro de marcas",
                      ContaExistentes(c, "tproduto", CodigosDaTabela(*t, "CODIGO"))))
    return;
  const auto n = executa(
      "importar cadastro de produto", [&] { return *t; },
      [&c](const Tabela& x, const Progresso& p) { return ImportaProdutosHSZeradodedav(c, x, rtl::Date::today(), p); });
  // Without the products the brands and groups are not tried.
  if (!n) return;
  ui::showMessage(std::to_string(*n) + " Produtos inseridos e ou atualizados com sucesso!", ui::Icon::None);
  // Brands first, then groups, through the same import; the flag tells it which of the two the
  // table holds.
  for (const auto& [arquivo, grupos, fechamento] :
       {std::tuple{"Marcas.DB", false, " Marcas-Fabricante inseridos e ou atualizados com sucesso!"},
        std::tuple{"GRUPOS.DB", true, " Grupos inseridos e ou atualizados com sucesso!"}}) {
    // The names bound by the loop are copied into the lambdas by initialisers, since C++17 does
    // not let a lambda capture a structured binding directly.
    const auto m = executa(
        "importar cadastro de produto", [&, arquivo = arquivo] { return LeParadox(pasta / arquivo); },
        [&c, grupos = grupos](const Tabela& x, const Progresso& p) { return ImportaGruposOuMarcasPorCodigo(c, x, grupos, p); });
    // A failure with the brands also leaves the groups out; what was imported before has already
    // been reported.
    if (!m) return;
    ui::showMessage(std::to_string(*m) + fechamento, ui::Icon::None);
  }
}

// The rows are imported in the order of MODELO, and existing products are counted by CODIGO.
// Today's date is taken when the import starts, not when the menu is clicked.
void SistemaProrsoftemCprorsoft1Click(db::Connection& c, const std::function<void()>& atualiza) {
  produtosAccess(
      c, "C:\\Prorsoft", "central2.mdb", "PRODUTO", "CODIGO", "MODELO", "- Cadastro de produtos\r- Cadastro de grupos",
      [&](const Tabela& t, const Progresso& p) { return ImportaProdutosProrsoft(c, t, rtl::Date::today(), p); }, atualiza);
}

void SistemaProgercomemCProgercomProgercommdb1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza) {
  // The column names must match the table TabEstoque: esCod is used for counting existing
  // products, esDescricao for the order of the rows.
  produtosAccess(
      c, "C:\\Progercom", "BDProgercom.mdb", "TabEstoque", "esCod", "esDescricao",
      "- Cadastro de produtos\r- Cadastro de grupos\r- Cadastro de marcas",
      [&](const Tabela& t, const Progresso& p) { return ImportaProdutosProgercom(c, t, rtl::Date::today(), p); },
      atualiza);
}

void SistemaHLSystemsemCHLSYSTEMSDadosmdb1ProdutoClick(db::Connection& c, const std::function<void()>& atualiza) {
  // Only products are announced here, so the confirmation has a single line. Reading, counting and
  // refreshing are left to produtosAccess and ImportaPorCodigo.
  produtosAccess(
      c, "C:\\HLSYSTEMS", "Dados.mdb", "Produtos", "Codigo_Pro", "Descri_Pro", "- Cadastro de produtos",
      [&](const Tabela& t, const Progresso& p) { return ImportaProdutosHLSystems(c, t, p); }, atualiza);
}

}  // namespace importacao
