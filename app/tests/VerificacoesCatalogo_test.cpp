// Every access check of the program against the access-function catalogue that the roles
// screen grants from (acesso::CatalogoFuncoes, the table the refresh copies into tfuncao):
// a (function, screen) pair a check asks and the catalogue lacks can be granted to no role,
// and every role but full access gets "Função ainda não cadastrada"; a catalogue entry that
// no check asks is a right the roles screen grants or refuses to no effect, unless it is
// listed with its reason. The checks are read from the sources (comments left out), the
// main window's from its own menu tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "access/CatalogoFuncoes.h"
#include "app/MenuPrincipal.h"
#include "registry/staff/Metas.h"
#include "sales/relatorios/RelatorioVenda.h"
#include "sales/DireitosCampos.h"
#include "sales/FrenteCaixa.h"
#include "sales/TipoPagamento.h"

namespace fs = std::filesystem;

namespace {

using Par = std::pair<std::string, std::string>;  // (function, screen class)
using Valores = std::set<std::string>;

// The source tree: this file's own place. The compiler cache hands the compiler paths
// relative to the build folder, which holds CMakeCache.txt; the test runs somewhere below it.
fs::path raizDasFontes() {
  fs::path aqui = __FILE__;
  if (aqui.is_relative()) {
    fs::path pasta = fs::read_symlink("/proc/self/exe").parent_path();
    while (!pasta.empty() && !fs::exists(pasta / "CMakeCache.txt") && pasta != pasta.root_path())
      pasta = pasta.parent_path();
    aqui = pasta / aqui;
  }
  return fs::weakly_canonical(aqui).parent_path().parent_path().parent_path();  // app/tests/this.cpp
}

// The text with its comments blanked (literals kept, lines kept).
std::string semComentarios(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      r.append(s, i, j + 1 - i);
      i = j + 1;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') r += ' ', ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t fim = std::min(s.find("*/", i + 2), s.size() - 2) + 2;
      for (; i < fim; ++i) r += s[i] == '\n' ? '\n' : ' ';
    } else {
      r += c, ++i;
    }
  }
  return r;
}

// The arguments of the call whose "(" is at `i`, split at the top-level commas.
std::vector<std::string> argumentos(const std::string& s, std::size_t i) {
  std::vector<std::string> r;
  std::string atual;
  int nivel = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != '"') j += s[j] == '\\' ? 2 : 1;
      atual.append(s, i, j + 1 - i);
      i = j;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') {
      if (nivel++ > 0) atual += c;
    } else if (c == ')' || c == ']' || c == '}') {
      if (--nivel == 0) {
        r.push_back(atual);
        return r;
      }
      atual += c;
    } else if (c == ',' && nivel == 1) {
      r.push_back(atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  return r;
}

std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t\r\n") + 1 - a);
}

// A unit's text (the .cpp with the .h of the same name) and what it names.
struct Unidade {
  std::string nome;  // "sales/FVenda", relative to the source tree
  std::string texto;
  std::map<std::string, Valores> constantes;  // kTela = "TF_Venda", classe_ = "TF_Cheque"
};

// Values of an expression: literals, std::string of one, a choice between two values, a
// constant of the unit; nullopt for anything else. A choice is kept as its two branches
// so that two choices on the same condition pair up.
struct Valor {
  std::string condicao;        // empty: not a choice
  std::vector<Valores> ramos;  // one set, or the two branches of the choice
};

std::optional<Valores> avalia(const Unidade& u, std::string e);

std::optional<Valor> avaliaValor(const Unidade& u, std::string e) {
  e = apara(e);
  int nivel = 0;
  for (std::size_t i = 0; i < e.size(); ++i) {
    const char c = e[i];
    if (c == '"') {
      for (++i; i < e.size() && e[i] != '"'; i += e[i] == '\\' ? 2 : 1) {
      }
    } else if (c == '(') {
      ++nivel;
    } else if (c == ')') {
      --nivel;
    } else if (c == '?' && nivel == 0) {
      // The branches split at the ":" of this choice: brackets and the choices nested in
      // the first branch each hold theirs ("::" is a scope).
      int n = 0;
      for (std::size_t j = i + 1; j < e.size(); ++j) {
        const bool doisPontos = e[j] == ':' && e[j - 1] != ':' && (j + 1 >= e.size() || e[j + 1] != ':');
        if (e[j] == '"') {
          for (++j; j < e.size() && e[j] != '"'; j += e[j] == '\\' ? 2 : 1) {
          }
        } else if (e[j] == '(' || e[j] == '?') {
          ++n;
        } else if (e[j] == ')' || (doisPontos && n > 0)) {
          --n;
        } else if (doisPontos) {
          auto a = avalia(u, e.substr(i + 1, j - i - 1));
          auto b = avalia(u, e.substr(j + 1));
          if (!a || !b) return std::nullopt;
          return Valor{apara(e.substr(0, i)), {*a, *b}};
        }
      }
      return std::nullopt;
    }
  }
  static const std::regex literal(R"re(^(?:std::string\()?"([^"\\]*)"\)?$)re");
  static const std::regex identificador(R"(^[A-Za-z_]\w*$)");
  std::smatch m;
  if (e.size() > 1 && e.front() == '(' && e.back() == ')') return avaliaValor(u, e.substr(1, e.size() - 2));
  if (std::regex_match(e, m, literal)) return Valor{{}, {{m[1].str()}}};
  if (std::regex_match(e, identificador))
    if (const auto it = u.constantes.find(e); it != u.constantes.end()) return Valor{{}, {it->second}};
  return std::nullopt;
}

std::optional<Valores> avalia(const Unidade& u, std::string e) {
  const auto v = avaliaValor(u, std::move(e));
  if (!v) return std::nullopt;
  Valores r;
  for (const auto& ramo : v->ramos) r.insert(ramo.begin(), ramo.end());
  return r;
}

// The pairs of one check: a choice of function and a choice of screen on the same
// condition go branch by branch (`sms() ? "Botao Alt. Celular" : ...` with the class of
// `sms() ? "TF_MalaSMSEnviado" : ...`).
std::set<Par> pares(const Valor& funcao, const Valor& classe) {
  std::set<Par> r;
  if (!funcao.condicao.empty() && funcao.condicao == classe.condicao) {
    for (std::size_t i = 0; i < 2; ++i)
      for (const auto& f : funcao.ramos[i])
        for (const auto& c : classe.ramos[i]) r.insert({f, c});
    return r;
  }
  for (const auto& fs : funcao.ramos)
    for (const auto& f : fs)
      for (const auto& cs : classe.ramos)
        for (const auto& c : cs) r.insert({f, c});
  return r;
}

std::vector<Unidade> unidades(const fs::path& raiz) {
  // Tests, benches and fuzzers check nothing of the program's own.
  const std::set<std::string> fora = {"build", "tests", "bench", "fuzz", "scripts", "docs", "cmake", "var"};
  std::map<std::string, Unidade> porNome;
  for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator(); ++it) {
    const std::string base = it->path().filename().string();
    if (it->is_directory() && (fora.count(base) || base.starts_with("."))) {
      it.disable_recursion_pending();
      continue;
    }
    const std::string ext = it->path().extension().string();
    if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string nome = fs::relative(it->path(), raiz).replace_extension().generic_string();
    auto& u = porNome[nome];
    u.nome = nome;
    u.texto += semComentarios(ss.str()) + "\n";
  }
  static const std::regex constante(R"re(\b([A-Za-z_]\w*)\s*(?:=|\{|\()\s*"([^"\\]*)"\s*[;})])re");
  std::vector<Unidade> r;
  for (auto& [nome, u] : porNome) {
    std::istringstream linhas(u.texto);
    for (std::string l; std::getline(linhas, l);)
      for (std::sregex_iterator m(l.begin(), l.end(), constante), fim; m != fim; ++m)
        u.constantes[(*m)[1].str()].insert((*m)[2].str());
    // A registry's checks name the class its formulario() returns.
    static const std::regex formulario(R"(formulario\(\)\s*const\s*(?:override\s*)?\{\s*return\s*([^;]*);)");
    std::smatch m;
    if (std::regex_search(u.texto, m, formulario)) {
      if (const auto v = avalia(u, m[1].str())) u.constantes["formulario()"] = *v;
    } else if (const auto it = u.constantes.find("classe_"); it != u.constantes.end()) {
      u.constantes["formulario()"] = it->second;  // a cheque screen names its class for permite()
    }
    r.push_back(std::move(u));
  }
  return r;
}

// Units whose checks take the function or the class from their callers or from a table,
// which this reading cannot follow; their callers' literals are read where they stand.
// Each entry says where the values come from and, where the function is a literal of the
// unit and the class its callers', the classes those callers give.
struct DoChamador {
  const char* origem;
  std::vector<std::string> classes;
};
const std::map<std::string, DoChamador> kDoChamador = {
    {"access/Permissao", {"the check itself", {}}},
    {"screens/CadastroPadrao", {"the template: permite() and the field groups for each registry's formulario()", {}}},
    {"screens/TelaConsulta", {"the lookup's registry class, given by each lookup", {}}},
    {"app/FPrincipal", {"the menu items, read below from principal::ItensMenu()", {}}},
    {"app/AcoesUtilitarias", {"the remote-access items, one literal function each of TF_SenhaMySQL", {}}},
    {"finance/cheques/TelaCheque", {"TF_Cheque or TF_Cheque1, set by each screen in classe_", {"TF_Cheque", "TF_Cheque1"}}},
    {"finance/cartoes/FCartaoR", {"the registries its menu opens; its buttons' literal functions of TF_CartaoR", {"TF_CartaoR"}}},
    {"finance/receivables/FContaR", {"the registries its menu opens; its buttons' literal functions of TF_ContaR", {"TF_ContaR"}}},
    {"finance/payables/FContaP", {"the screens it opens; its buttons' literal functions of TF_ContaP", {"TF_ContaP"}}},
    {"finance/payables/FContaPFilialTodos", {"the screens it opens; the payables' functions of TF_ContaP", {}}},
    {"finance/payables/FContaPUnificarTudo", {"the field functions of TF_ContaPUnificarTudo", {"TF_ContaPUnificarTudo"}}},
    {"finance/ponto/FPontoEspelho", {"the menu items' literal functions of TF_PontoEspelho", {"TF_PontoEspelho"}}},
    {"finance/ponto/FPontoFechamentoJornada", {"the menu items' literal functions of TF_PontoFechamentoJornada", {"TF_PontoFechamentoJornada"}}},
    {"finance/compras/FCompra", {"the screens it opens; TF_Compra or TF_Ped, by the kind of document", {"TF_Compra", "TF_Ped"}}},
    {"finance/compras/FCompraNFe", {"TF_Compra or TF_Ped, by the kind of document", {"TF_Compra", "TF_Ped"}}},
    {"finance/compl/FComplementar", {"the registries its menu opens", {}}},
    {"fiscalscreens/FDFeExportar", {"the three export functions of TF_DFeExportar", {"TF_DFeExportar"}}},
    {"registry/customers/FCli", {"the logs it opens; its menu items' literal functions of TF_Cli", {"TF_Cli"}}},
    {"registry/products/FProd", {"the stock rule and tyre size registries it opens", {}}},
    {"registry/staff/Metas", {"the goal functions of TF_Vend or TF_Mec, read below from equipe::FuncoesMeta()", {}}},
    {"registry/staff/FVend", {"the goal functions of TF_Vend", {}}},
    {"registry/staff/FMec", {"the goal functions of TF_Mec", {}}},
    {"registry/staff/FCadastroPessoa", {"the class of its kind of person (kCadastrosDePessoa)", {}}},
    {"sales/credits/CadastroRegistro",
     {"the credit registries' classes, each its formulario()",
      {"TF_CreditoR", "TF_GarantiaR", "TF_ValeR", "TF_Inversao", "TF_InversaoEspecial"}}},
    {"sales/credits/FCreditoR",
     {"TF_CreditoR, TF_GarantiaR or TF_ValeR, by the kind of credit", {"TF_CreditoR", "TF_GarantiaR", "TF_ValeR"}}},
    {"finance/compras/FPed", {"TF_Ped, the document kind it gives the purchase screen", {"TF_Ped"}}},
    {"registry/suppliers/FTransp", {"TF_Transp, the person kind it gives the staff registry", {"TF_Transp"}}},
    {"registry/stock/SelecaoRelatorio",
     {"the report's class, given by each stock report",
      {"TF_REstoqueTodosSelecao", "TF_RCustoEstoqueTodosSelecao", "TF_RMovEstoqueTodosPeriodo"}}},
    {"sales/relatorios/FRVendaPeriodo", {"the report set of each sales report, read below from relvenda::Relatorios()", {}}},
    {"sales/EntradaItens", {"the document screen's class", {"TF_Orc", "TF_Venda", "TF_FrenteCaixa"}}},
    {"sales/FVendaCampos", {"the registries the sale opens", {}}},
    {"sales/fiscal/EmailVenda", {"the sale screen's class", {"TF_Venda", "TF_FrenteCaixa"}}},
    {"sales/fiscal/NFSeTela", {"the sale screen's class", {"TF_Venda", "TF_FrenteCaixa"}}},
    {"sales/fiscal/TelaFiscal", {"the sale screen's class", {"TF_Venda", "TF_FrenteCaixa"}}},
    {"sales/FEfetuaPagamento", {"\"Funcao Recebe\" by the payment type's window, read below", {}}},
    {"sales/DireitosCampos", {"the document fields' functions, read below for each screen that shows them", {}}},
};

// Screens that the catalogue leaves out on purpose: the roles screen opens for a role of
// full access only, which passes every check.
const std::set<std::string> kForaDoCatalogo = {"TF_Papel"};

struct Leitura {
  std::set<Par> pares;
  // A unit's literal function with each class its callers may give: some of these pairs
  // no caller asks, so they show only that the catalogue's entry has a check.
  std::set<Par> porChamador;
  std::map<Par, std::string> onde;  // the first unit that asks it
  std::vector<std::string> naoLidas;
};

// The classes of the person registries (salespeople, mechanics, suppliers, carriers,
// staff, buyers), which name theirs by the kind of person.
const Valores kCadastrosDePessoa = {"TF_Vend", "TF_Mec", "TF_Forn", "TF_Transp", "TF_Func", "TF_Comp"};
// The registries whose formulario() is their kind's: the people above, the purchase and
// the order (by the kind of document), and the credits (by the kind of credit).
Valores cadastrosPorTipo() {
  Valores r = kCadastrosDePessoa;
  r.insert({"TF_Compra", "TF_Ped", "TF_CreditoR", "TF_GarantiaR", "TF_ValeR", "TF_Inversao", "TF_InversaoEspecial"});
  return r;
}

// `classesTabela`: the classes that a unit's callers take from a table, by unit.
Leitura leChecagens(const std::vector<Unidade>& us, const std::map<std::string, Valores>& classesTabela) {
  Leitura r;
  // The registries' classes, which the template's checks are asked of; and their field
  // groups' functions (defineGruposDireito), each a literal of the registry.
  Valores classesDosCadastros = cadastrosPorTipo();
  static const std::regex grupos(R"(\bdefineGruposDireito\s*\()");
  static const std::regex literal(R"re(\{\s*"([^"\\]+)"\s*,)re");
  for (const auto& u : us) {
    const auto it = u.constantes.find("formulario()");
    if (it == u.constantes.end()) continue;
    classesDosCadastros.insert(it->second.begin(), it->second.end());
    for (std::sregex_iterator m(u.texto.begin(), u.texto.end(), grupos), fim; m != fim; ++m) {
      const auto a = argumentos(u.texto, m->position() + m->length() - 1);
      if (a.empty()) continue;
      for (std::sregex_iterator g(a[0].begin(), a[0].end(), literal), gf; g != gf; ++g)
        for (const auto& c : it->second) {
          r.pares.insert({(*g)[1].str(), c});
          r.onde.emplace(Par{(*g)[1].str(), c}, u.nome);
        }
    }
  }
  static const std::regex chamada(
      R"(\b(VerificaPermissaoSilenciosa|VerificaPermissao)\s*\(|\bpermite\s*\()");
  for (const auto& u : us) {
    const auto dc = kDoChamador.find(u.nome);
    const bool doChamador = dc != kDoChamador.end();
    Valores classes;
    if (doChamador) classes.insert(dc->second.classes.begin(), dc->second.classes.end());
    if (const auto t = classesTabela.find(u.nome); t != classesTabela.end()) classes.insert(t->second.begin(), t->second.end());
    if (u.nome == "screens/CadastroPadrao") classes = classesDosCadastros;
    // Such a unit hands its functions to its own helpers (selecionadoLivre("Botao Quitar
    // Tudo")): each of its literals may be a function of its callers' classes.
    static const std::regex texto(R"re("((?:[^"\\\n]|\\.)*)")re");
    if (doChamador && u.nome != "screens/CadastroPadrao")
      for (std::sregex_iterator m(u.texto.begin(), u.texto.end(), texto), fim; m != fim; ++m)
        for (const auto& c : classes) r.porChamador.insert({(*m)[1].str(), c});
    // The payables' screens, each opened by its class and function.
    static const std::regex abreTela(R"re(\babreTela\s*\(\s*"(TF_\w+)"\s*,\s*"([^"\\]+)")re");
    if (u.nome == "finance/payables/FContaP")
      for (std::sregex_iterator m(u.texto.begin(), u.texto.end(), abreTela), fim; m != fim; ++m) {
      r.pares.insert({(*m)[2].str(), (*m)[1].str()});
      r.onde.emplace(Par{(*m)[2].str(), (*m)[1].str()}, u.nome);
    }
    for (std::sregex_iterator m(u.texto.begin(), u.texto.end(), chamada), fim; m != fim; ++m) {
      const std::size_t abre = m->position() + m->length() - 1;
      const auto a = argumentos(u.texto, abre);
      std::string funcao, classe;
      if ((*m)[1].matched) {
        if (a.size() < 3) continue;
        funcao = a[a.size() - 2];
        classe = a.back();
      } else {
        if (a.size() != 1) continue;
        funcao = a[0];
        classe = "formulario()";
      }
      // Declarations and definitions of the checks themselves.
      if (funcao.find("const ") != std::string::npos || funcao.find('&') != std::string::npos) continue;
      const auto f = avaliaValor(u, funcao);
      std::optional<Valor> c;
      if (classe == "formulario()") {
        if (const auto it = u.constantes.find(classe); it != u.constantes.end()) c = Valor{{}, {it->second}};
        // A choice in formulario() keeps its branches for pairing with the function's.
        static const std::regex formulario(R"(formulario\(\)\s*const\s*(?:override\s*)?\{\s*return\s*([^;]*);)");
        std::smatch fm;
        if (classe == "formulario()" && std::regex_search(u.texto, fm, formulario))
          if (const auto v = avaliaValor(u, fm[1].str())) c = v;
      } else {
        c = avaliaValor(u, classe);
      }
      if (f && !c && doChamador && !classes.empty()) {
        for (const auto& p : pares(*f, Valor{{}, {classes}})) r.porChamador.insert(p);
        continue;
      }
      if (!f || !c) {
        if (!doChamador) {
          const auto linha = std::count(u.texto.begin(), u.texto.begin() + static_cast<long>(m->position()), '\n') + 1;
          r.naoLidas.push_back(u.nome + ":" + std::to_string(linha) + ": " + apara(funcao) + " / " + apara(classe));
        }
        continue;
      }
      for (const auto& p : pares(*f, *c)) {
        r.pares.insert(p);
        r.onde.emplace(p, u.nome);
      }
    }
  }
  return r;
}

std::set<Par> catalogo() {
  std::set<Par> r;
  for (const auto& t : acesso::CatalogoFuncoes())
    for (const auto& f : t.funcoes) r.insert({f, t.formulario});
  return r;
}

// Every check of the sources, with those of the tables the program asks from.
Leitura todasAsChecagens() {
  const fs::path raiz = raizDasFontes();
  EXPECT_TRUE(fs::exists(raiz / "access" / "CatalogoFuncoes.cpp")) << raiz;
  const auto us = unidades(raiz);
  std::map<std::string, Valores> classesTabela;
  classesTabela["registry/staff/FCadastroPessoa"] = kCadastrosDePessoa;
  for (const auto& d : relvenda::Relatorios()) classesTabela["sales/relatorios/FRVendaPeriodo"].insert(d.filtro);
  auto lidas = leChecagens(us, classesTabela);
  const auto anota = [&](const Par& p, const std::string& onde) {
    lidas.pares.insert(p);
    lidas.onde.emplace(p, onde);
  };
  // The main window's items, from its own tables.
  const auto item = [&](const principal::ItemMenu& i, const std::string& onde) {
    if (i.verificacao == principal::Verificacao::Normal) anota({i.funcao, i.formulario}, onde);
    if (i.verificacao == principal::Verificacao::DoisNiveis)
      for (const char* f : {"Completo com Margem", "Simples sem Margem"}) anota({f, i.tela}, onde);
    // A routine that asks its own check names the function of the screen it opens.
    if (i.verificacao == principal::Verificacao::Propria && *i.funcao)
      lidas.porChamador.insert({i.funcao, *i.formulario ? i.formulario : i.tela});
  };
  for (const auto& i : principal::ItensMenu()) item(i, std::string("menu ") + i.nome);
  for (const auto& b : principal::BotoesAtalho()) item(b.proprio, std::string("botao ") + b.nome);
  for (const auto& t : principal::TeclasFuncao()) item(t.proprio, "tecla " + std::to_string(t.tecla));
  // The payment screen's right for each window kind a payment type can have.
  for (const auto& j : vendas::JanelasTipoPagamento())
    anota({vendas::FuncaoRecebe(j), "TF_EfetuaPagamento"}, "sales/FEfetuaPagamento");
  // The document fields' rights, on the quote, sale and counter screens that apply them.
  for (const char* tela : {"TF_Orc", "TF_Venda", "TF_FrenteCaixa"})
    for (const char* f : vendas::kFuncoesDireitosCampos) anota({f, tela}, "sales/DireitosCampos");
  // The counter's rights read with them as a sale starts.
  for (const char* f : vendas::kFuncoesInicioVenda) anota({f, "TF_FrenteCaixa"}, "sales/FFrenteCaixa");
  // The three detail levels of each sales report, asked of its report set.
  for (const auto& d : relvenda::Relatorios())
    if (d.niveis)
      for (const char* f : {"Completo com Margem", "Simples sem Margem", "Basico"})
        anota({f, d.filtro}, "sales/relatorios/FRVendaPeriodo");
  // The goal figures: eleven on the salesperson, the first nine on the mechanic.
  const auto& metas = equipe::FuncoesMeta();
  for (std::size_t i = 0; i < metas.size(); ++i) {
    anota({metas[i], "TF_Vend"}, "registry/staff/Metas");
    if (i < 9) anota({metas[i], "TF_Mec"}, "registry/staff/Metas");
  }
  return lidas;
}

TEST(VerificacoesCatalogo, EveryCheckTheProgramAsksIsAFunctionTheRolesScreenCanGrant) {
  const auto cat = catalogo();
  const auto lidas = todasAsChecagens();
  // A check whose function or class this reading cannot tell is a unit to list above.
  EXPECT_TRUE(lidas.naoLidas.empty()) << [&] {
    std::string s;
    for (const auto& n : lidas.naoLidas) s += n + "\n";
    return s;
  }();

  // The reading found the checks it must find (a literal pair, a constant's class, a
  // registry's formulario(), a choice of two functions).
  for (const Par& p : std::initializer_list<Par>{{"Menu Ler Arquivo de retorno", "TF_ContaR"},
                                                  {"Botao Alterar", "TF_Reparar"},
                                                  {"Menu Lancar Acrescimo", "TF_Orc"},
                                                  {"Botao Alt. Celular", "TF_MalaSMSEnviado"},
                                                  {"Botao Alterar", "TF_Cheque"},
                                                  {"NFC-e Inutilizar Numeracao", "TF_SATStatusOperacional"}})
    EXPECT_TRUE(lidas.pares.count(p)) << p.first << " of " << p.second << " was not read";
  EXPECT_FALSE(lidas.pares.count({"Botao Alt. Celular", "TF_MalaEmailEnviado"})) << "a choice paired across";
  for (const auto& p : lidas.pares) {
    // A class value that names no screen is another constant of the same name in the unit.
    if (!p.second.starts_with("TF_") || kForaDoCatalogo.count(p.second)) continue;
    EXPECT_TRUE(cat.count(p)) << "\"" << p.first << "\" of " << p.second << " (" << lidas.onde.at(p)
                                   << ") is not in the catalogue";
  }
}

// Catalogue entries that no code asks, each with its reason. "*" as the class stands for
// every screen; a function ending in "*" for every function it begins.
const std::map<Par, const char*> kSemVerificacao = {
    // Left unchecked on purpose.
    {{"*", "TF_Balc"}, "the counter sale screen: no menu, button or key of the main window opens it"},
    {{"*", "TF_Balcao"}, "the old counter screen: no menu, button or key of the main window opens it"},
    {{"*", "TF_SMSPlano"}, "the SMS plan screen: nothing in the program opens it"},
    {{"Botao Mapa", "*"}, "the registries' map buttons do nothing (the template and the staff registry)"},
    {{"Funcao Alt.*", "TF_ProdNuvem"}, "the cloud catalogue's edit page only shows a product; nothing on it is saved"},
    {{"Basico", "TF_REstoqueTodosSelecao"}, "the stock reports have two levels, complete and simple"},
    {{"Basico", "TF_RCustoEstoqueTodosSelecao"}, "the stock reports have two levels, complete and simple"},
    {{"Basico", "TF_RMovEstoqueTodosPeriodo"}, "the stock reports have two levels, complete and simple"},
    {{"Basico", "TF_RMovDinheiroTodosPeriodo"}, "the money movement report has two levels, complete and simple"},
    {{"Botao Exportar", "TF_RMovDinheiroTodosPeriodo"}, "the money movement report has no export"},
    {{"Botao Imprimir", "TF_ConfiguracaoFiscal"}, "the fiscal settings' print button is always disabled"},
    {{"Botao Exportar", "TF_ConfiguracaoFiscal"}, "the fiscal settings' export button is always disabled"},
    {{"Botao Imprimir", "TF_MecSequencia"}, "the mechanics' sequence screen prints nothing"},
    {{"Botao Exportar", "TF_MecSequencia"}, "the mechanics' sequence screen exports nothing"},
    {{"Botao Imprimir", "TF_PontoEspelho"}, "the time sheet's print only shows the notice that it is being made"},
    {{"Botao Mala Direta E-mail", "TF_Interessado"}, "the prospect list's e-mail campaign button is hidden and does nothing"},
    {{"Botao Visualizar", "TF_Estado"}, "the main window opens the state ICMS table without a check"},
    {{"Funcao Meta 10 Qtd. Amarelo Vend.", "TF_Mec"}, "the mechanic's goal panel shows the first nine figures"},
    {{"Funcao Meta 11 Qtd. Vermelho Vend.", "TF_Mec"}, "the mechanic's goal panel shows the first nine figures"},
    // Asked, by a routine this reading cannot follow.
    {{"Visualizar", "TF_PontoMarcacaoBio"},
     "the time-clock item's own routine (app/FPrincipal), with the fingerprint screen's class when the reader answers"},
};

bool casa(const std::string& padrao, const std::string& valor) {
  if (padrao == "*") return true;
  if (!padrao.empty() && padrao.back() == '*') return valor.starts_with(padrao.substr(0, padrao.size() - 1));
  return padrao == valor;
}

TEST(VerificacoesCatalogo, EveryCatalogueEntryIsAskedBySomeCheck) {
  const auto lidas = todasAsChecagens();
  const auto cat = catalogo();
  std::set<Par> explicadas;
  std::string faltam;
  for (const auto& p : cat) {
    if (lidas.pares.count(p) || lidas.porChamador.count(p)) continue;
    bool explicada = false;
    for (const auto& [e, motivo] : kSemVerificacao)
      if (casa(e.first, p.first) && casa(e.second, p.second)) {
        explicadas.insert(e);
        explicada = true;
      }
    if (!explicada) faltam += p.second + " \"" + p.first + "\"\n";
  }
  EXPECT_TRUE(faltam.empty()) << "catalogue entries no code asks:\n" << faltam;
  // An entry of the list that a check now asks, or that the catalogue lost, leaves it.
  for (const auto& [e, motivo] : kSemVerificacao)
    EXPECT_TRUE(explicadas.count(e)) << "\"" << e.first << "\" of " << e.second << " (" << motivo
                                     << ") is asked now or is no longer catalogued";
}

}  // namespace
