// A new shop's first day on the real program: `vorlen` started under the X server this
// test runs on (xvfb-run), with a window manager, on a database of its own that the
// program's first run creates, and worked by keys alone (xdotool types into whatever
// window has the keyboard, as a person would). Each step is a row of `dia()`: what is
// typed, then what it must have left in the database or on the screen; a new screen of
// the day is a new row. A picture of the screen after each step is kept in `dia/` of the
// build folder, named after the step.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "access/Senha.h"
#include "platform/db/db.h"
#include "platform/testing/caminhos.h"
#include "platform/testing/testing.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSenhaAdmin = "loja2026";
constexpr const char* kSenhaCaixa = "caixa2026";

// Runs a program to its end; one that fails or does not end in time fails the step.
void roda(const QString& programa, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(programa, args);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    ADD_FAILURE() << programa.toStdString() << " " << args.join(' ').toStdString() << " did not end";
    return;
  }
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    ADD_FAILURE() << programa.toStdString() << " " << args.join(' ').toStdString() << ": "
                  << p.readAllStandardError().toStdString();
}

// The day: the program's folder (the executable beside its templates, with a Vorlen.ini
// of its own), its work and temporary folders, the window manager, the program, and a
// connection to the shop's database once the program has made it.
class Dia {
 public:
  Dia() : banco_(testing_support::uniqueDatabaseName("dia")) {
    const fs::path exe = testing_support::CaminhoBuild("app/vorlen");
    for (const char* p : {"prog", "work", "tmp", "home"}) fs::create_directories(pasta_ / p);
    std::error_code ec;
    fs::create_hard_link(exe, pasta_ / "prog" / "vorlen", ec);
    if (ec) fs::copy_file(exe, pasta_ / "prog" / "vorlen");
    for (const auto& e : fs::directory_iterator(exe.parent_path())) {
      const std::string n = e.path().filename().string();
      if (e.is_directory() && n != "CMakeFiles" && n != "tests" && n.find("_autogen") == std::string::npos)
        fs::create_directory_symlink(e.path(), pasta_ / "prog" / n);
    }
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("VORLEN_WORK_DIR", QString::fromStdString((pasta_ / "work").string()));
    env_.insert("TMPDIR", QString::fromStdString((pasta_ / "tmp").string()));
    env_.insert("HOME", QString::fromStdString((pasta_ / "home").string()));
    env_.insert("QT_QPA_PLATFORM", "xcb");
    const auto s = testing_support::testServer();
    roda(QString::fromStdString(testing_support::CaminhoBuild("app/vorlen-ini")), {QString::fromStdString((pasta_ / "prog" / "Vorlen.ini").string()),
                           QString::fromStdString(s.host), QString::number(s.port), QString::fromStdString(banco_),
                           QString::fromStdString(s.user), QString::fromStdString(s.password)},
         env_);
    gerenciador_.setProcessEnvironment(env_);
    gerenciador_.start(VORLEN_OPENBOX, {"--sm-disable"});
    // The manager is up once it answers for the desktops it keeps.
    espera("o gerenciador de janelas", [&] { return xdo({"get_num_desktops"}, false).find_first_of("123456789") != std::string::npos; });
    programa_.setProcessEnvironment(env_);
    programa_.setProcessChannelMode(QProcess::MergedChannels);
    programa_.start(QString::fromStdString((pasta_ / "prog" / "vorlen").string()), {});
    iniciado_ = programa_.waitForStarted();
    EXPECT_TRUE(iniciado_);
  }
  ~Dia() {
    for (QProcess* p : {&programa_, &gerenciador_}) {
      p->kill();
      p->waitForFinished();
    }
    try {
      db::Connection c;
      c.connect(testing_support::testServer());
      c.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(banco_));
    } catch (const std::exception&) {
    }
  }

  // xdotool with these arguments; its output. A failure fails the step unless `falhaConta`
  // is false (a search that finds nothing yet).
  std::string xdo(const QStringList& args, bool falhaConta = true) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(VORLEN_XDOTOOL, args);
    p.waitForFinished(30000);
    if (falhaConta && p.exitCode() != 0)
      ADD_FAILURE() << "xdotool " << args.join(' ').toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
  }

  // Waits for `pronto`, for at most a minute; the program ending meanwhile ends the wait.
  void espera(const std::string& oque, const std::function<bool()>& pronto) {
    const auto fim = std::chrono::steady_clock::now() + 60s;
    while (!pronto()) {
      if (std::chrono::steady_clock::now() > fim)
        throw std::runtime_error("não veio: " + oque + "\njanelas abertas: " + janelas() + saida());
      // Waiting on the program is what lets QProcess see its end.
      if (iniciado_ && programa_.waitForFinished(100))
        throw std::runtime_error("o programa terminou esperando " + oque + saida());
      if (!iniciado_) QThread::msleep(100);
    }
  }

  // The visible window whose whole title is `titulo` (or begins so, `inteiro` false), once
  // it is up; it is given the keyboard.
  std::string janela(const std::string& titulo, bool inteiro = true) {
    std::string id;
    espera("a janela \"" + titulo + "\"", [&] {
      const std::string r = xdo({"search", "--onlyvisible", "--name",
                                 "^" + QRegularExpression::escape(QString::fromStdString(titulo)) + (inteiro ? "$" : "")},
                                false);
      id = r.substr(0, r.find('\n'));
      return !id.empty();
    });
    xdo({"windowactivate", "--sync", QString::fromStdString(id)});
    QThread::msleep(150);
    return id;
  }
  // Waits for the window `id` to be gone.
  void semJanela(const std::string& id) {
    espera("o fim da janela " + id, [&] {
      const QString ids = QString::fromStdString(xdo({"search", "--onlyvisible", "--name", "."}, false));
      return !ids.split('\n', Qt::SkipEmptyParts).contains(QString::fromStdString(id));
    });
  }
  // Waits for the program's wait screens (its windows without a title, which take all
  // typing while they are up) to be over: none seen in ten looks in a row, as one work
  // may show several one after the other.
  void semTelaDeEspera() {
    int semTela = 0;
    espera("o fim da tela de espera", [&] {
      const QString ids = QString::fromStdString(xdo({"search", "--onlyvisible", "--class", "vorlen"}, false));
      bool tela = false;
      for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) tela = tela || xdo({"getwindowname", id}, false) == "\n";
      semTela = tela ? 0 : semTela + 1;
      return semTela >= 10;
    });
  }
  // The titles of the visible windows, one a line.
  std::string janelas() {
    std::string t;
    const QString ids = QString::fromStdString(xdo({"search", "--onlyvisible", "--name", "."}, false));
    for (const QString& id : ids.split('\n', Qt::SkipEmptyParts)) t += xdo({"getwindowname", id}, false);
    return t;
  }
  bool haJanela(const std::string& titulo) {
    return !xdo({"search", "--onlyvisible", "--name",
                 "^" + QRegularExpression::escape(QString::fromStdString(titulo)) + "$"},
                false)
                .empty();
  }
  // Keys by their X names ("Return", "Tab", "alt+s", "F8"), one after the other.
  void teclas(const QStringList& k) {
    QStringList a{"key", "--delay", "60"};
    xdo(a + k);
    QThread::msleep(150);
  }
  void digita(const std::string& texto) {
    xdo({"type", "--delay", "40", QString::fromStdString(texto)});
    QThread::msleep(100);
  }
  // A field's text and Tab to the next.
  void campo(const std::string& texto) {
    digita(texto);
    teclas({"Tab"});
  }

  // The shop's database, once the program made it.
  db::Connection& bd() {
    if (!bd_.connected()) {
      auto p = testing_support::testServer();
      p.database = banco_;
      bd_.connect(p);
    }
    return bd_;
  }
  std::string valor(const std::string& sql) {
    const auto r = bd().query(sql);
    return r.empty() ? "(nada)" : r[0].at(0).isNull() ? "(null)" : r[0].at(0).asString();
  }
  bool bancoExiste() {
    db::Connection c;
    c.connect(testing_support::testServer());
    return !c.query("SELECT 1 FROM information_schema.schemata WHERE schema_name = :pB", {{"pB", banco_}}).empty();
  }

  void foto(const fs::path& arquivo) {
    fs::create_directories(arquivo.parent_path());
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      EXPECT_TRUE(s->grabWindow(0).save(QString::fromStdString(arquivo.string()))) << arquivo;
    }
  }

  // Waits for the program to end by itself; its exit code.
  int fim() {
    EXPECT_TRUE(programa_.waitForFinished(60000)) << "o programa não terminou";
    iniciado_ = false;
    return programa_.exitStatus() == QProcess::NormalExit ? programa_.exitCode() : -1;
  }

  // A folder of the day's own, made when first asked for.
  std::string pasta(const std::string& nome) {
    fs::create_directories(pasta_ / nome);
    return (pasta_ / nome).string();
  }

  std::string saida() { return "\n--- saída do programa ---\n" + programa_.readAll().toStdString(); }

 private:
  testing_support::TempDir temp_;
  fs::path pasta_ = temp_.path();
  std::string banco_;
  QProcessEnvironment env_;
  QProcess gerenciador_, programa_;
  bool iniciado_ = false;
  db::Connection bd_;
};

constexpr const char* kCodigoBarras = "7891000100103";
constexpr const char* kCodigoFiltro = "7891000200209";

// The shop's first products; the washers are sold by weight, without a bar code.
struct Produto {
  const char *nome, *codigoBarras, *unidade, *custo, *venda, *estoque;
};
constexpr Produto kProdutos[] = {
    {"OLEO 5W30", kCodigoBarras, "UN", "6,00", "13,00", "20"},
    {"FILTRO DE OLEO", kCodigoFiltro, "UN", "9,00", "22,50", "10"},
    {"ARRUELA A GRANEL", "", "KG", "8,00", "20,00", "50"},
};

// The main window, given the keyboard.
void principal(Dia& d) { d.janela("Vorlen  [Usuario: ADMIN - Papel: ADMINISTRADOR]", false); }

// F12 saves the registry's record; its box is answered and the registry closed.
void salva(Dia& d, const std::string& tela) {
  d.teclas({"F12"});
  d.janela("Mensagem do sistema");
  d.teclas({"Return"});
  d.janela(tela);
  d.teclas({"Escape"});
  d.espera("o fim de \"" + tela + "\"", [&] { return !d.haJanela(tela); });
}

// A new person in the registry `tela`, once it is up: from its first field the CPF or
// CNPJ, past its lookup, the state tax number (RG for a person), the name.
void pessoaNaTela(Dia& d, const std::string& tela, const std::string& documento, const std::string& inscricao,
                  const std::string& nome) {
  d.janela(tela);
  d.teclas({"F2"});
  d.campo(documento);
  d.teclas({"Tab"});
  d.campo(inscricao);
  d.digita(nome);
  salva(d, tela);
}
// The same, the registry opened from the main window by `abre`.
void pessoa(Dia& d, const QStringList& abre, const std::string& tela, const std::string& documento,
            const std::string& inscricao, const std::string& nome) {
  principal(d);
  d.teclas(abre);
  pessoaNaTela(d, tela, documento, inscricao, nome);
}

// A setting of the configuration centre, found by words of its description, set to `valor`.
void configura(Dia& d, const std::string& descricao, const std::string& valor) {
  principal(d);
  // Utilitarios > Configuração Gerais > Central de Configuração.
  d.teclas({"alt", "Down", "Left", "Left", "Up", "Up", "Up", "Right", "Up", "Return"});
  d.janela("Central de Configuração");
  d.digita(descricao);
  d.teclas({"F3"});
  d.janela("Mensagem do sistema");
  d.teclas({"Return"});
  d.janela("Central de Configuração");
  d.teclas({"ctrl+a"});
  d.digita(valor);
  salva(d, "Central de Configuração");
}

// A new cash account, its kind chosen by `tipo` Downs (1 credit, 2 debit).
void contaDoCaixa(Dia& d, const std::string& nome, int tipo) {
  principal(d);
  // Caixa > Cadastro de Conta.
  d.teclas({"alt", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Down", "Down",
            "Down", "Return"});
  d.janela("Cadastro de Conta do Caixa");
  d.teclas({"F2"});
  d.campo(nome);
  for (int i = 0; i < tipo; ++i) d.teclas({"Down"});
  salva(d, "Cadastro de Conta do Caixa");
}

// The lines of a remittance file, without their line ends; none when it is missing.
std::vector<std::string> remessa(const std::string& arquivo) {
  std::vector<std::string> linhas;
  std::ifstream f(arquivo, std::ios::binary);
  EXPECT_TRUE(f) << arquivo;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) linhas.push_back(l);
  }
  return linhas;
}

struct Passo {
  const char* nome;  // also the picture's name
  std::function<void(Dia&)> age;
  std::function<void(Dia&)> confere;
};

std::vector<Passo> dia() {
  return {
      {"ramo-de-negocio",
       [](Dia& d) {
         d.janela("Escolha qual o seu ramo de negócio ou se ja é um cliente Vorlen com backup para ser restaurado");
         // The last business, an auto-parts shop of many products, with the product list empty.
         d.teclas({"End", "Down", "alt+c"});
         d.janela("Primeiro acesso");
       },
       [](Dia& d) {
         ASSERT_TRUE(d.bancoExiste());
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM tproduto"), "0");
         // A new shop's cash desk has no cycle yet: the first opening makes one.
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM tcaixaabertfecham"), "0");
       }},
      {"senha-admin",
       [](Dia& d) {
         d.digita(kSenhaAdmin);
         d.teclas({"Return"});
         d.janela("Primeiro acesso");
         d.digita(kSenhaAdmin);
         d.teclas({"Return"});
         // The company registry asks for the shop's data.
         d.janela("Mensagem do sistema");
       },
       [](Dia& d) {
         const auto senha = d.valor("SELECT Senha FROM tusuario WHERE Nome = 'ADMIN'");
         EXPECT_TRUE(acesso::VerificaSenha(kSenhaAdmin, senha).confere) << senha;
       }},
      {"empresa",
       [](Dia& d) {
         d.teclas({"Return"});
         d.janela("Cadastro de sua Empresa");
         d.teclas({"F3"});
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
         d.janela("Cadastro de sua Empresa");
         // From Ativo: CPF - CNPJ, its lookup, RG - Insc. Est., the name, the trade name,
         // the birth date, the street and number, complement, district, city, state,
         // city code, CEP and its lookup, the e-mails.
         d.teclas({"Tab"});
         d.campo("11222333000181");
         d.teclas({"Tab"});
         d.campo("");
         d.campo("AUTO PECAS DO DIA LTDA");
         d.campo("PECAS DO DIA");
         d.teclas({"Tab"});  // the birth date, left empty
         d.campo("RUA DAS FLORES");
         d.campo("120");
         d.campo("");
         d.campo("CENTRO");
         d.campo("SAO PAULO");
         d.campo("SP");
         d.campo("3550308");
         d.campo("01001000");
         d.teclas({"Tab"});
         d.campo("loja@pecasdodia.com.br");
         d.teclas({"F12"});
         d.janela("Mensagem do sistema");
       },
       [](Dia& d) {
         d.espera("a empresa gravada", [&] { return d.valor("SELECT EmpresaRazaoSocial FROM tempresa") == "AUTO PECAS DO DIA LTDA"; });
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', CNPJ, Rua, Numero, Bairro, Cidade, Estado, CodigoMunicipio, Cep, Email, "
                           "IF(IFNULL(DataNascimento, '1899-12-30') = '1899-12-30', '-', DataNascimento)) FROM tempresa"),
                   "11222333000181|RUA DAS FLORES|120|CENTRO|SAO PAULO|SP|3550308|01001000|loja@pecasdodia.com.br|-");
       }},
      {"janela-principal",
       [](Dia& d) {
         d.teclas({"Return"});
         d.janela("Cadastro de sua Empresa");
         d.teclas({"Escape"});
         d.janela("Informação do Sistema");  // the logo, asked for in the company data
         d.teclas({"Return"});
         // The main window names the user and role logged in.
         d.janela("Vorlen  [Usuario: ADMIN - Papel: ADMINISTRADOR]", false);
       },
       [](Dia& d) { EXPECT_FALSE(d.haJanela("Cadastro de sua Empresa")); }},
      {"conta-do-caixa",
       [](Dia& d) {
         // A cash account for the money taken in: a credit one.
         contaDoCaixa(d, "DINHEIRO", 1);
       },
       [](Dia& d) { EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Nome), MAX(Tipo)) FROM tcaixaconta"), "1|DINHEIRO|C"); }},
      {"tipo-de-pagamento",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "t"});  // Cadastro > Tipo de Pagamento
         d.janela("Cadastro de Tipos de Pagamento");
         d.teclas({"F2"});
         // The name, then the window (none: cash), the fiscal means (the first, cash), past the
         // acquirer (disabled), the POS serial and the slip agreement, to the credit account.
         d.campo("DINHEIRO");
         d.teclas({"Tab", "Home", "Tab", "Tab", "Tab", "Down"});
         salva(d, "Cadastro de Tipos de Pagamento");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(t.Nome), MAX(Janela), MAX(MeioPgtFiscal), MAX(c.Nome)) "
                           "FROM ttipopagamento t LEFT JOIN tcaixaconta c ON c.Controle = t.ContaCredito"),
                   "1|DINHEIRO|NENHUM|DINHEIRO|DINHEIRO");
       }},
      {"conta-do-suprimento",
       [](Dia& d) {
         // The float's account, and the accounts that hold cash money: the same one.
         const std::string dinheiro = d.valor("SELECT Controle FROM tcaixaconta WHERE Nome = 'DINHEIRO'");
         configura(d, "abertura do movimento de caixa como suprimento", dinheiro);
         configura(d, "movimento de dinheiro em especie", dinheiro);
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS(' ', f.Configuracao, c.Nome) ORDER BY f.Configuracao) FROM "
                           "tconfiguracao f JOIN tcaixaconta c ON c.Controle = f.Definicao WHERE f.Configuracao IN "
                           "('DefiniContaCaixaSuprimentoDinheiro', 'DefiniContaCaixaMovIntegralDinheiro')"),
                   "DefiniContaCaixaMovIntegralDinheiro DINHEIRO,DefiniContaCaixaSuprimentoDinheiro DINHEIRO");
       }},
      {"abertura-do-caixa",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Return"});
         d.janela("Abertura do Caixa");
         // From the note, back to the float.
         d.teclas({"shift+Tab", "ctrl+a"});
         d.campo("100,00");
         d.digita("TROCO DO DIA");
         d.teclas({"alt+c"});
         d.janela("Mensagem do sistema");  // the cash desk open
         d.teclas({"Return"});
         d.janela("Mensagem do sistema");  // the float booked
         d.teclas({"Return"});
         d.espera("o fim da abertura", [&] { return !d.haJanela("Abertura do Caixa"); });
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Status), MAX(u.Nome), MAX(Obs)) FROM tcaixaabertfecham "
                           "JOIN tusuario u ON u.Controle = UsuarioAbertura"),
                   "1|Aberto|ADMIN|TROCO DO DIA");
         // The float is the cycle's first cash entry, a credit on its account.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(c.Nome), SUM(Credito), IFNULL(SUM(Debito), 0), "
                           "MAX(DocOrigem), MAX(CaixaAbertFecham)) FROM tcaixa JOIN tcaixaconta c ON c.Controle = "
                           "tcaixa.Conta"),
                   "1|DINHEIRO|100.00|0.00|CXA|1");
       }},
      {"papel-do-caixa",
       [](Dia& d) {
         principal(d);
         // Utilitarios > Administração do Sistema > Cadastro de Papeis.
         d.teclas({"alt", "Down", "Left", "Left", "Up", "Right", "Return"});
         d.janela("Cadastro de Papel");
         d.teclas({"F2"});
         // The rights tree is built under a wait screen, from the functions' catalogue.
         d.espera("o catálogo de funções", [&] { return d.valor("SELECT COUNT(*) FROM tfuncao") != "0"; });
         d.semTelaDeEspera();
         d.campo("CAIXA");
         d.campo("OPERADOR DE CAIXA");
         // Past full access and the active box to the rights: the point of sale's screen,
         // its functions in name order; Space grants Inserir, Pagamento and Visualizar.
         d.teclas({"Tab", "Tab"});
         d.digita("FRENTE");
         d.teclas({"Right", "Down", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "space",
                   "Down", "space", "Down", "space"});
         salva(d, "Cadastro de Papel");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', p.Nome, p.Descricao, IFNULL(p.AcessoCompleto, '-'), "
                           "GROUP_CONCAT(CONCAT(f.Formulario, ' ', f.Nome, ' ', g.Habilitado) ORDER BY f.Nome)) "
                           "FROM tpapel p JOIN tpapelfuncao g ON g.Papel = p.Controle JOIN tfuncao f ON "
                           "f.Controle = g.Funcao GROUP BY p.Controle"),
                   "CAIXA|OPERADOR DE CAIXA|-|TF_FrenteCaixa Botao Inserir S,TF_FrenteCaixa Botao Pagamento S,"
                   "TF_FrenteCaixa Botao Visualizar S");
       }},
      {"usuario-do-caixa",
       [](Dia& d) {
         principal(d);
         // Utilitarios > Administração do Sistema > Cadastro de Usuarios.
         d.teclas({"alt", "Down", "Left", "Left", "Up", "Right", "Up", "Return"});
         d.janela("Cadastro de Usuarios");
         d.teclas({"F2"});
         // From the login name back to the role, chosen by its letter.
         d.teclas({"shift+Tab", "shift+Tab"});
         d.digita("C");
         d.teclas({"Tab", "Tab"});
         d.campo("ANA");
         d.digita(kSenhaCaixa);
         salva(d, "Cadastro de Usuarios");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(p.Nome), IFNULL(MAX(u.Ativo), 'ativo')) FROM tusuario u "
                           "JOIN tpapel p ON p.Controle = u.Papel WHERE u.Nome = 'ANA'"),
                   "1|CAIXA|ativo");
         const auto senha = d.valor("SELECT Senha FROM tusuario WHERE Nome = 'ANA'");
         EXPECT_TRUE(acesso::VerificaSenha(kSenhaCaixa, senha).confere) << senha;
       }},
      {"produtos",
       [](Dia& d) {
         principal(d);
         d.teclas({"F3"});
         d.janela("Cadastro de Produtos");
         for (const auto& p : kProdutos) {
           d.teclas({"F2"});
           // The name first, back to the bar code, on to the unit, then cost, price and stock.
           d.digita(p.nome);
           d.teclas({"shift+Tab", "shift+Tab"});
           d.digita(p.codigoBarras);
           d.teclas({"Tab", "Tab", "Tab"});
           d.digita(p.unidade);
           d.teclas({"Tab", "Tab", "Tab", "Tab"});
           d.campo(p.custo);
           d.teclas({"Tab"});
           d.campo(p.venda);
           d.digita(p.estoque);
           d.teclas({"F12"});
           d.janela("Mensagem do sistema");
           d.teclas({"Return"});
           d.janela("Cadastro de Produtos");
         }
         d.teclas({"Escape"});
         d.espera("o fim do cadastro de produtos", [&] { return !d.haJanela("Cadastro de Produtos"); });
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS('|', Produto, IFNULL(CodigoBarras, '-'), Unidade, Custo, Venda, "
                           "Qtd) ORDER BY Controle SEPARATOR '; ') FROM tproduto"),
                   std::string("OLEO 5W30|") + kCodigoBarras + "|UN|6.00|13.00|20; FILTRO DE OLEO|" + kCodigoFiltro +
                       "|UN|9.00|22.50|10; ARRUELA A GRANEL|-|KG|8.00|20.00|50");
       }},
      {"vendedor",
       [](Dia& d) {
         // Cadastro > Vendedor
         pessoa(d, {"alt", "Down", "v"}, "Cadastro de Vendedores", "52998224725", "", "JOAO VENDEDOR");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Nome), MAX(CpfCnpj), IFNULL(MAX(Ativo), 'ativo')) FROM tvend"),
                   "1|JOAO VENDEDOR|52998224725|ativo");
       }},
      {"cliente",
       [](Dia& d) {
         pessoa(d, {"F4"}, "Cadastro de Clientes", "11144477735", "", "MARIA SOUZA");
         // A company customer, with its state tax number.
         pessoa(d, {"F4"}, "Cadastro de Clientes", "45723174000110", "110042490114", "TRANSPORTES RAPIDO LTDA");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS('|', Nome, CpfCnpj, IFNULL(RgInscEst, '-')) ORDER BY Controle "
                           "SEPARATOR '; ') FROM tcli"),
                   "MARIA SOUZA|11144477735|-; TRANSPORTES RAPIDO LTDA|45723174000110|110042490114");
       }},
      {"fornecedor",
       [](Dia& d) {
         // Cadastro > Fornecedor
         pessoa(d, {"alt", "Down", "f"}, "Cadastro de Fornecedores", "11444777000161", "ISENTO",
                "DISTRIBUIDORA DE OLEOS SA");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Nome), MAX(CpfCnpj), MAX(RgInscEst)) FROM tforn"),
                   "1|DISTRIBUIDORA DE OLEOS SA|11444777000161|ISENTO");
       }},
      {"frente-de-caixa-pagamento-cancelado",
       [](Dia& d) {
         principal(d);
         d.teclas({"F8"});
         d.janela("Frente de Caixa");
         d.teclas({"F8"});
         // Two bar codes read, each with its Enter, and the washers weighed: their weight
         // before their code.
         for (int i = 0; i < 2; ++i) {
           d.digita(kCodigoBarras);
           d.teclas({"Return"});
         }
         d.digita("0,750*" + d.valor("SELECT Controle FROM tproduto WHERE Produto = 'ARRUELA A GRANEL'"));
         d.teclas({"Return"});
         d.janela("Frente de Caixa");
         d.teclas({"F8"});
         d.janela("Consulta de Clientes");
         d.digita("MARIA");
         d.teclas({"Return"});
         d.janela("Selecionar Vendedor");
         d.teclas({"Down", "alt+c"});
         d.janela("Informar Pagamento Doc: NC Numero: 000001");
         d.teclas({"Escape"});
         d.espera("a volta à venda", [&] { return !d.haJanela("Informar Pagamento Doc: NC Numero: 000001"); });
       },
       [](Dia& d) {
         // Stored as rung up, unpaid, and held by the counter for its finishing.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Total), IFNULL(MAX(Pgt), '-'), MAX(Edit)) FROM tvenda"),
                   "1|41.00|-|A");
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS(' ', p.Unidade, i.Quantidade, i.Total) ORDER BY i.NumItem "
                           "SEPARATOR '|') FROM titemvenda i JOIN tproduto p ON p.Controle = i.NumMaterial"),
                   "UN 1.000 13.00|UN 1.000 13.00|KG 0.750 15.00");
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM trecebimento"), "0");
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem <> 'CXA'"), "0");
       }},
      {"frente-de-caixa-dinheiro-com-troco",
       [](Dia& d) {
         d.janela("Frente de Caixa");
         d.teclas({"F8"});
         d.janela("Informar Pagamento Doc: NC Numero: 000001");
         d.teclas({"d", "Tab"});  // DINHEIRO, by its letter
         d.campo("50,00");
         d.teclas({"alt+a"});
         // The end-of-sale document: none.
         d.espera("a escolha do documento", [&] { return !d.haJanela("Informar Pagamento Doc: NC Numero: 000001"); });
         d.janela("Frente de Caixa");
         d.teclas({"Escape"});
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Total), MAX(Pgt), IFNULL(MAX(Edit), '-')) FROM tvenda"),
                   "1|41.00|T|-");
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), SUM(r.Valor), SUM(r.Troco), MAX(t.Nome)) FROM trecebimento r "
                           "JOIN ttipopagamento t ON t.Controle = r.TipoPagamento"),
                   "1|41.00|9.00|DINHEIRO");
         // The cash book takes what stayed: the amount due, the change handed back.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), SUM(Credito), MAX(c.Nome)) FROM tcaixa "
                           "JOIN tcaixaconta c ON c.Controle = tcaixa.Conta WHERE DocOrigem <> 'CXA'"),
                   "1|41.00|DINHEIRO");
         EXPECT_EQ(d.valor(std::string("SELECT Qtd FROM tproduto WHERE CodigoBarras = '") + kCodigoBarras + "'"), "18");
         EXPECT_EQ(d.valor("SELECT Qtd FROM tproduto WHERE Produto = 'ARRUELA A GRANEL'"), "49.25");
       }},
      {"orcamento",
       [](Dia& d) {
         // Esc leaves the counter, its till free.
         d.janela("Frente de Caixa");
         d.teclas({"Escape"});
         d.espera("o fim da frente de caixa", [&] { return !d.haJanela("Frente de Caixa"); });
         principal(d);
         d.teclas({"F6"});
         d.janela("Lancamento de Orcamento");
         d.teclas({"F2"});
         // The company customer by its lookup; the only salesperson comes by himself.
         d.teclas({"F1"});
         d.janela("Consulta de Clientes");
         d.digita("TRANSPORTES");
         d.teclas({"Return"});
         d.janela("Lancamento de Orcamento");
         // Enter runs through the header to the product's code: two filters at the list price.
         d.teclas({"Return", "Return", "Return", "Return", "Return", "Return", "Return"});
         d.digita(d.valor(std::string("SELECT Controle FROM tproduto WHERE CodigoBarras = '") + kCodigoFiltro + "'"));
         d.teclas({"Return"});
         d.digita("2");
         // F12 records the line being entered; F12 again saves the quote.
         d.teclas({"F12"});
         d.janela("Lancamento de Orcamento");
         d.teclas({"F12"});
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
       },
       [](Dia& d) {
         // Not yet a sale.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(o.Numero), MAX(c.Nome), MAX(o.Total), "
                           "COALESCE(NULLIF(MAX(o.NumFiscal), ''), '-')) FROM torc o JOIN tcli c ON c.Controle = "
                           "o.Cliente"),
                   "1|000001|TRANSPORTES RAPIDO LTDA|45.00|-");
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM tvenda"), "1");
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), SUM(Quantidade), MAX(Total)) FROM titemorc"), "1|2.000|45.00");
       }},
      {"orcamento-em-venda",
       [](Dia& d) {
         d.janela("Lancamento de Orcamento");
         d.teclas({"alt+g"});  // Gerar Venda, of the quote just saved
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
         d.janela("Mensagem do sistema");  // turned into a sale
         d.teclas({"Return"});
         d.janela("Lancamento de Orcamento");
         d.teclas({"Escape"});
         d.espera("o fim do orçamento", [&] { return !d.haJanela("Lancamento de Orcamento"); });
         // The sale it became is paid from the sales list: Tab from Inserir to Pagamento.
         principal(d);
         d.teclas({"F5"});
         d.janela("Lancamento de Vendas");
         d.teclas({"Tab", "Tab", "Tab", "space"});
         d.janela("Informar Pagamento Doc: NC Numero: 000002");
         d.teclas({"d", "Tab"});
         d.campo("50,00");
         d.teclas({"alt+a"});
         d.espera("o fim do pagamento", [&] { return !d.haJanela("Informar Pagamento Doc: NC Numero: 000002"); });
         d.janela("Forma de Pagamento: DINHEIRO R$ 45,00");
         d.teclas({"Escape"});
         d.espera("o fim das vendas", [&] { return !d.haJanela("Forma de Pagamento: DINHEIRO R$ 45,00"); });
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', Finalizada, DocFiscal, NumFiscal) FROM torc"), "SIM|NC|000002");
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', c.Nome, v.Total, v.Pgt, IFNULL(v.Edit, '-')) FROM tvenda v JOIN tcli c "
                           "ON c.Controle = v.Cliente WHERE v.Numero = '000002'"),
                   "TRANSPORTES RAPIDO LTDA|45.00|T|-");
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), SUM(Valor), SUM(Troco)) FROM trecebimento WHERE Numero = "
                           "'000002'"),
                   "1|45.00|5.00");
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), SUM(Credito)) FROM tcaixa WHERE DocOrigem = 'NC' AND "
                           "NumOrigem = '000002'"),
                   "1|45.00");
         EXPECT_EQ(d.valor(std::string("SELECT Qtd FROM tproduto WHERE CodigoBarras = '") + kCodigoFiltro + "'"), "8");
       }},
      {"comprador",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "Right", "Right", "Right", "Return"});  // Compras > Lançamento Compras
         d.janela("Lancamento de Compras");
         // The purchase screen's own Cadastros > Cadastro de Comprador.
         d.teclas({"alt", "Down", "Right", "Down", "Return"});
         pessoaNaTela(d, "Cadastro de Compradores", "39053344705", "", "CARLOS COMPRADOR");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Nome), MAX(CpfCnpj)) FROM tcomp"),
                   "1|CARLOS COMPRADOR|39053344705");
       }},
      {"tipo-de-pagamento-a-prazo",
       [](Dia& d) {
         // Cadastros > Cadastro de Tipo de Pagamento, from the purchase screen: a type whose
         // purchases become payables, each due date asked.
         d.janela("Lancamento de Compras");
         d.teclas({"alt", "Down", "Right", "Down", "Down", "Down", "Return"});
         d.janela("Cadastro de Tipos de Pagamento");
         d.teclas({"F2"});
         d.campo("A PRAZO");
         d.teclas({"Down"});  // Janela: CONTAS
         salva(d, "Cadastro de Tipos de Pagamento");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', Janela, DiasPV, DiasDV, PedeDetalha, IFNULL(ContaDebito, '-')) FROM "
                           "ttipopagamento WHERE Nome = 'A PRAZO'"),
                   "CONTAS|30|30|SIM|-");
       }},
      {"compra",
       [](Dia& d) {
         d.janela("Lancamento de Compras");
         d.teclas({"F2"});
         // The supplier, the buyer, the type by its letter, the fiscal document (NC by its
         // letter), past the number to the fiscal number, past the date's day, month and year
         // to one instalment, past the header's values and the note to the item.
         d.teclas({"Down", "Tab", "Down", "Tab", "a", "Tab", "n", "Tab", "Tab"});
         d.campo("4521");
         d.teclas({"Tab", "Tab", "Tab"});
         d.campo("1");
         d.teclas({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab"});
         // Twelve cans of oil at their cost, the line recorded.
         d.campo(d.valor(std::string("SELECT Controle FROM tproduto WHERE CodigoBarras = '") + kCodigoBarras + "'"));
         d.campo("12");
         d.campo("6,00");
         d.teclas({"alt+g"});
         d.teclas({"F12"});
         // The instalment's due date and value, as proposed: Enter past the date, Enter on
         // the value confirms.
         d.janela("Detalha Vencimento Pagar");
         d.teclas({"Return", "Return"});
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
         d.janela("Lancamento de Compras");
         d.teclas({"Escape"});
         d.espera("o fim das compras", [&] { return !d.haJanela("Lancamento de Compras"); });
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(c.Numero), MAX(f.Nome), MAX(b.Nome), MAX(t.Nome), "
                           "MAX(c.Parcela), MAX(c.Total), MAX(c.DocFiscal), MAX(c.NumFiscal)) FROM tcompras c JOIN tforn f "
                           "ON f.Controle = c.Fornecedor JOIN tcomp b ON b.Controle = c.Comprador JOIN ttipopagamento t ON "
                           "t.Controle = c.TipoCompra"),
                   "1|000001|DISTRIBUIDORA DE OLEOS SA|CARLOS COMPRADOR|A PRAZO|1|72.00|NC|4521");
         // One payable, due in the type's thirty days, not paid.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(DocOrigem), MAX(NumOrigem), MAX(Valor), "
                           "MAX(DATEDIFF(Vencimento, Emissao)), IFNULL(MAX(Quitacao), '-')) FROM tcontasp"),
                   "1|COM|000001|72.00|30|-");
         EXPECT_EQ(d.valor(std::string("SELECT CONCAT_WS('|', Qtd, Custo) FROM tproduto WHERE CodigoBarras = '") +
                           kCodigoBarras + "'"),
                   "30|6.00");
       }},
      {"conta-a-pagar-quitada",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                   "Return"});  // Contas > Lançamento de Contas a Pagar
         d.janela("Lancamento de Contas a Pagar");
         // The list's one payable is the current row; back from the search past the field
         // chooser, the template's buttons and the last three to Quitar.
         QStringList volta;
         for (int i = 0; i < 12; ++i) volta << "shift+Tab";
         d.teclas(volta);
         d.teclas({"space"});
         d.janela("Mensagem do sistema");  // the settlement confirmed
         d.teclas({"Return"});
         d.janela("Informe a data de quitação");  // today
         d.teclas({"Return"});
         d.janela("Informe o total Pago");  // the amount due
         d.teclas({"Return"});
         d.espera("a quitação", [&] { return d.valor("SELECT COUNT(*) FROM tcontasp WHERE Quitacao IS NOT NULL") == "1"; });
         d.janela("Lancamento de Contas a Pagar");
         d.teclas({"Escape"});
         d.espera("o fim das contas a pagar", [&] { return !d.haJanela("Lancamento de Contas a Pagar"); });
       },
       [](Dia& d) {
         // Paid today, the whole amount due, without interest.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Quitacao = CURDATE()), MAX(Total), MAX(Juros), "
                           "MAX(ValorJuros)) FROM tcontasp"),
                   "1|1|72.00|0.00|0.00");
       }},
      {"convenio-bancario",
       [](Dia& d) {
         principal(d);
         // Boletos > Cadastro de Convenio Bancario (TEF opens its first item's submenu on the
         // way: one Right more).
         d.teclas({"alt", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                   "Right", "Right", "Right", "Right", "Down", "Return"});
         d.janela("Cadastro de Convenio Bancario");
         d.teclas({"F2"});
         // The shop's CNPJ; leaving it asks the federal register, out of reach here: its
         // failure box is answered.
         d.digita("11222333000181");
         d.teclas({"Tab"});
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
         d.janela("Cadastro de Convenio Bancario");
         // From the state number: the name and trade name, past the birth date, the address
         // and the gender to the bank, its agency and account, wallet and variation, the
         // collection type, the agreement, past its kinds to the slip numbers, fine,
         // interest and protest days, past the print and the layout to the remittance's and
         // the return's folders, the environment, the way slips are registered, no PIX.
         d.teclas({"Tab"});
         d.campo("AUTO PECAS DO DIA LTDA");
         d.campo("PECAS DO DIA");
         QStringList passa;
         for (int i = 0; i < 10; ++i) passa << "Tab";
         d.teclas(passa);
         // The banks by name: Banco do Brasil the seventh (a space would open the list).
         d.teclas({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Tab"});
         for (const char* v : {"3064", "3", "10207", "7", "17", "019", "cobBancoDoBrasil", "1234567"}) d.campo(v);
         d.teclas({"Tab", "Tab", "Tab"});
         for (const char* v : {"1", "1", "99999", "2,00", "1,00", "0"}) d.campo(v);
         d.teclas({"Tab", "Tab"});
         d.campo(d.pasta("remessa"));
         d.campo(d.pasta("retorno"));
         d.campo("h");
         d.campo("r");
         d.digita("n");
         salva(d, "Cadastro de Convenio Bancario");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Nome), MAX(CpfCnpj), MAX(Pessoa), MAX(Banco), "
                           "MAX(Agencia), MAX(AgenciaDigito), MAX(Conta), MAX(ContaDigito), MAX(Carteira), "
                           "MAX(Variacao), MAX(TipoCobranca), MAX(Convenio), MAX(Leiaute), MAX(FormaRegistrar), "
                           "MAX(Ambiente), MAX(Pix)) FROM tconveniobancario"),
                   "1|AUTO PECAS DO DIA LTDA|11222333000181|J|1|3064|3|10207|7|17|019|cobBancoDoBrasil|1234567|c240|"
                   "Remessa|HOMOLOGACAO|NAO");
         EXPECT_EQ(d.valor("SELECT CaminhoRemessa FROM tconveniobancario"), d.pasta("remessa"));
       }},
      {"tipo-de-pagamento-boleto",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "t"});  // Cadastro > Tipo de Pagamento
         d.janela("Cadastro de Tipos de Pagamento");
         d.teclas({"F2"});
         // The name, the window (the fifth: BOLETO), the fiscal means by its letter, past the
         // acquirer (disabled) and the POS serial to the slip agreement, the shop's one; past
         // the cash accounts and the fee, slips due every thirty days (the slip window leaves
         // the days empty), each due date confirmed.
         d.campo("BOLETO");
         d.teclas({"Down", "Down", "Down", "Down", "Tab", "b", "Tab", "Tab", "Down", "Tab", "Tab", "Tab", "Tab"});
         d.campo("30");
         d.digita("30");
         salva(d, "Cadastro de Tipos de Pagamento");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', Janela, MeioPgtFiscal, c.Nome, DiasPV, DiasDV, PedeDetalha, "
                           "IFNULL(ContaCredito, '-')) FROM ttipopagamento t JOIN tconveniobancario c ON c.Controle = "
                           "t.ConvenioBancario WHERE t.Nome = 'BOLETO'"),
                   "BOLETO|BOLETO BANCARIO|AUTO PECAS DO DIA LTDA|30|30|SIM|-");
       }},
      {"endereco-do-cliente",
       [](Dia& d) {
         // A slip needs its payer's address: MARIA SOUZA, the list's first customer, altered.
         principal(d);
         d.teclas({"F4"});
         d.janela("Cadastro de Clientes");
         d.teclas({"F3"});
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
         d.janela("Cadastro de Clientes");
         // From the name past the trade name, the municipal number, the gender and the birth
         // date to the CEP, past its lookup button to the street, number, complement,
         // district, city and state.
         d.teclas({"Tab", "Tab", "Tab", "Tab", "Tab"});
         d.campo("01310100");
         d.teclas({"Tab"});
         d.campo("AVENIDA PAULISTA");
         d.campo("1000");
         d.campo("");
         d.campo("BELA VISTA");
         d.campo("SAO PAULO");
         d.digita("SP");
         salva(d, "Cadastro de Clientes");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', Cep, Endereco, Numero, Bairro, Cidade, Estado, CpfCnpj) FROM tcli "
                           "WHERE Nome = 'MARIA SOUZA'"),
                   "01310100|AVENIDA PAULISTA|1000|BELA VISTA|SAO PAULO|SP|11144477735");
       }},
      {"venda-em-tres-boletos",
       [](Dia& d) {
         principal(d);
         d.teclas({"F8"});
         d.janela("Frente de Caixa");
         d.teclas({"F8"});
         // Three cans of oil, 39,00, to MARIA SOUZA, by slip in three instalments.
         for (int i = 0; i < 3; ++i) {
           d.digita(kCodigoBarras);
           d.teclas({"Return"});
         }
         d.teclas({"F8"});
         d.janela("Consulta de Clientes");
         d.digita("MARIA");
         d.teclas({"Return"});
         d.janela("Selecionar Vendedor");
         d.teclas({"Down", "alt+c"});
         d.janela("Informar Pagamento Doc: NC Numero: 000003");
         // BOLETO by its letter, the instalments, the amount; the line recorded, then saved.
         d.teclas({"b", "Tab"});
         d.campo("3");
         d.campo("39,00");
         d.teclas({"alt+a"});
         // Each instalment's due date and value, as proposed.
         for (int i = 0; i < 3; ++i) {
           const std::string parcela = d.janela("Detalha Vencimento Receber");
           d.teclas({"Return", "Return"});
           d.semJanela(parcela);
         }
         // The remittance written, then the slips printed.
         d.janela("Mensagem do sistema");
         d.teclas({"Return"});
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(v.Total), MAX(v.Pgt), MAX(c.Nome)) FROM tvenda v JOIN "
                           "tcli c ON c.Controle = v.Cliente WHERE v.Numero = '000003'"),
                   "1|39.00|T|MARIA SOUZA");
         // Three slips of 13,00 due in 30, 60 and 90 days, on the shop's agreement, with the
         // agreement's first three numbers, each registered by remittance.
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS(' ', r.NumParcela, r.QtdParcela, r.Total, "
                           "DATEDIFF(r.Vencimento, r.Emissao), b.Convenio, r.NossoNumero, t.Registro) ORDER BY "
                           "r.NumParcela SEPARATOR '|') FROM tcontasr r JOIN tconveniobancario b ON b.Controle = "
                           "r.ConvenioBancario JOIN tboleto t ON t.DocOrigem = r.Documento AND t.NumOrigem = r.Numero "
                           "WHERE r.DocOrigem = 'NC' AND r.NumOrigem = '000003'"),
                   "01 03 13.00 30 1234567 1 Remessa|02 03 13.00 60 1234567 2 Remessa|03 03 13.00 90 1234567 3 Remessa");
         EXPECT_EQ(d.valor("SELECT NossoNumeroAtual FROM tconveniobancario"), "3");
         // Nothing in the cash book: the money comes from the bank.
         EXPECT_EQ(d.valor("SELECT COUNT(*) FROM tcaixa WHERE DocOrigem = 'NC' AND NumOrigem = '000003'"), "0");
       }},
      {"remessa-dos-boletos",
       [](Dia& d) {
         // The slips' preview, closed; the counter names the customer's sale before this one.
         d.semTelaDeEspera();
         d.teclas({"Escape"});
         d.janela("Ultimo lancamento encontrado em " + d.valor("SELECT DATE_FORMAT(CURDATE(), '%d/%m/%Y')") +
                  " Documento: NC Numero: 000001 Total: 41,00");
         d.teclas({"Escape"});  // no document at the sale's end
         d.janela("Frente de Caixa");
         d.teclas({"Escape"});
         d.espera("o fim da frente de caixa", [&] { return !d.haJanela("Frente de Caixa"); });
       },
       [](Dia& d) {
         const auto linhas = remessa(d.pasta("remessa") + "/NC 000003 3 Duplicata(s).rem");
         ASSERT_GE(linhas.size(), 1u);
         for (const auto& l : linhas) EXPECT_EQ(l.size(), 240u) << l;
         // The file's header: the bank, the record kind, the shop's CNPJ, agreement, agency and
         // account with their digits, and its name.
         const std::string& h = linhas.front();
         EXPECT_EQ(h.substr(0, 3) + h[7], "0010");
         EXPECT_EQ(h.substr(17, 15), "211222333000181");
         EXPECT_EQ(h.substr(32, 9), "001234567");
         EXPECT_EQ(h.substr(52, 19), "0306430000000102077");
         EXPECT_EQ(h.substr(72, 22), "AUTO PECAS DO DIA LTDA");
         // A P segment per slip: its nosso número (agreement and number), due date and value;
         // and a Q segment with its payer.
         std::vector<std::string> p, q;
         for (const auto& l : linhas) {
           if (l.size() == 240 && l[7] == '3' && l[13] == 'P') p.push_back(l);
           if (l.size() == 240 && l[7] == '3' && l[13] == 'Q') q.push_back(l);
         }
         ASSERT_EQ(p.size(), 3u);
         ASSERT_EQ(q.size(), 3u);
         for (int i = 0; i < 3; ++i) {
           const std::string n = std::to_string(i + 1);
           EXPECT_EQ(p[i].substr(37, 17), "123456700000000" + std::string("0") + n) << p[i];
           EXPECT_EQ(p[i].substr(77, 8), d.valor("SELECT DATE_FORMAT(Vencimento, '%d%m%Y') FROM tcontasr WHERE "
                                                 "NumOrigem = '000003' AND NumParcela = '0" + n + "'"))
               << p[i];
           EXPECT_EQ(p[i].substr(85, 15), "000000000001300") << p[i];
           // The payer: a person by CPF, her name.
           EXPECT_EQ(q[i].substr(17, 16), "1000011144477735") << q[i];
           EXPECT_EQ(q[i].substr(33, 11), "MARIA SOUZA") << q[i];
         }
       }},
      {"vendas-do-dia",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "Right", "d"});  // Vendas > Vendas do Dia
         d.janela("Vendas do Dia Todas");
         d.teclas({"alt+v"});  // today, the whole report
       },
       // The report's figures are in its picture; the preview is up.
       [](Dia& d) { d.janela("Relatorio de Vendas do Dia Todas"); }},
      {"conta-da-sangria",
       [](Dia& d) {
         d.teclas({"Escape"});
         d.janela("Vendas do Dia Todas");
         d.teclas({"alt+c"});
         d.espera("o fim do relatório", [&] { return !d.haJanela("Vendas do Dia Todas"); });
         // The safe the day's cash is taken to at the closing: a debit account.
         contaDoCaixa(d, "COFRE", 2);
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Tipo)) FROM tcaixaconta WHERE Nome = 'COFRE'"), "1|D");
       }},
      {"fechamento-do-caixa",
       [](Dia& d) {
         principal(d);
         d.teclas({"alt", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Right", "Down",
                   "Return"});
         d.janela("Fechamento do Caixa");
         // From the note back to the bleed's account, the safe.
         d.teclas({"shift+Tab", "shift+Tab", "Down", "alt+c"});
         d.janela("Mensagem do sistema");  // the bleed booked
         d.teclas({"Return"});
         d.espera("o fim da sangria", [&] { return d.valor("SELECT COUNT(*) FROM tcaixatotalizadores") != "0"; });
         d.janela("Mensagem do sistema");  // the cash desk closed
         d.teclas({"Return"});
         // The closing's report, one row per account.
         d.janela("Relatorio de Fechamento do Caixa - Ciclo do caixa numero: 1");
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Status), MAX(u.Nome)) FROM tcaixaabertfecham "
                           "JOIN tusuario u ON u.Controle = UsuarioFechamento"),
                   "1|Fechado|ADMIN");
         // The cash in kind, the float and the two sales, taken to the safe.
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Debito), IFNULL(MAX(Credito), '-'), MAX(Historico)) "
                           "FROM tcaixa JOIN tcaixaconta c ON c.Controle = tcaixa.Conta WHERE c.Nome = 'COFRE'"),
                   "1|186.00|-|[Lancamento gerado automaticamente a partir do fechamento de caixa]");
         EXPECT_EQ(d.valor("SELECT GROUP_CONCAT(CONCAT_WS(' ', c.Nome, IFNULL(t.Credito, 0), IFNULL(t.Debito, 0)) "
                           "ORDER BY c.Nome SEPARATOR '|') FROM tcaixatotalizadores t JOIN tcaixaconta c ON "
                           "c.Controle = t.Conta"),
                   "COFRE 0.00 186.00|DINHEIRO 186.00 0.00");
       }},
      {"fim-do-dia",
       [](Dia& d) {
         d.teclas({"Escape"});
         // The next opening comes up; left unopened, the program ends, as nothing is done
         // with the cash desk closed.
         d.janela("Abertura do Caixa");
         d.teclas({"alt+n"});
         EXPECT_EQ(d.fim(), 0);
       },
       [](Dia& d) {
         EXPECT_EQ(d.valor("SELECT CONCAT_WS('|', COUNT(*), MAX(Status)) FROM tcaixaabertfecham"), "1|Fechado");
       }},
  };
}

TEST(DiaDaLoja, UmaLojaNovaTrabalhaSeuPrimeiroDiaPeloTeclado) {
  const fs::path fotos = fs::path(testing_support::CaminhoBuild("app/tests/dia"));
  fs::remove_all(fotos);
  Dia d;
  int n = 0;
  for (const auto& p : dia()) {
    SCOPED_TRACE(p.nome);
    ++n;
    const fs::path foto = fotos / ((n < 10 ? "0" : "") + std::to_string(n) + "-" + p.nome + ".png");
    try {
      p.age(d);
    } catch (const std::exception& e) {
      d.foto(foto);
      FAIL() << e.what();
    }
    d.foto(foto);
    p.confere(d);
    // The next steps build on this one.
    if (::testing::Test::HasFailure()) return;
  }
}

}  // namespace
