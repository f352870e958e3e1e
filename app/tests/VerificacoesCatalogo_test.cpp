// Every access check of the program against the access-function catalogue that the roles
// screen grants from (acesso::CatalogoFuncoes, the table the refresh copies into tfuncao):
// a (function, screen) pair a check asks and the catalogue lacks can be granted to no role,
// and every role but full access gets "Função ainda não cadastrada". The checks are read
// from the sources (comments left out), the main window's from its own menu tables.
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
#include "sales/DireitosCampos.h"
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
// Each entry says where the values come from.
const std::map<std::string, const char*> kDoChamador = {
    {"access/Permissao", "the check itself"},
    {"screens/CadastroPadrao", "the template: permite() and the field groups for formulario()"},
    {"screens/TelaConsulta", "the lookup's registry class, given by each lookup"},
    {"app/FPrincipal", "the menu items, read below from principal::ItensMenu()"},
    {"app/AcoesUtilitarias", "the remote-access items, one literal function each of TF_SenhaMySQL"},
    {"finance/cheques/TelaCheque", "TF_Cheque or TF_Cheque1, set by each screen in classe_"},
    {"finance/cartoes/FCartaoR", "the registries its menu opens; its buttons' literal functions of TF_CartaoR"},
    {"finance/receivables/FContaR", "the registries its menu opens; its buttons' literal functions of TF_ContaR"},
    {"finance/payables/FContaP", "the screens it opens; its buttons' literal functions of TF_ContaP"},
    {"finance/payables/FContaPFilialTodos", "the screens it opens; the payables' functions of TF_ContaP"},
    {"finance/payables/FContaPUnificarTudo", "the field functions of TF_ContaPUnificarTudo"},
    {"finance/ponto/FPontoEspelho", "the menu items' literal functions of TF_PontoEspelho"},
    {"finance/ponto/FPontoFechamentoJornada", "the menu items' literal functions of TF_PontoFechamentoJornada"},
    {"finance/compras/FCompra", "the screens it opens; TF_Compra or TF_Ped, by the kind of document"},
    {"finance/compras/FCompraNFe", "TF_Compra or TF_Ped, by the kind of document"},
    {"finance/compl/FComplementar", "the registries its menu opens"},
    {"fiscal/config/FDFeExportar", "the three export functions of TF_DFeExportar"},
    {"registry/customers/FCli", "the logs it opens; its menu items' literal functions of TF_Cli"},
    {"registry/products/FProd", "the stock rule and tyre size registries it opens"},
    {"registry/staff/Metas", "the goal functions of TF_Vend or TF_Mec, in their table"},
    {"registry/staff/FVend", "the goal functions of TF_Vend"},
    {"registry/staff/FMec", "the goal functions of TF_Mec"},
    {"registry/staff/FCadastroPessoa", "TF_Vend or TF_Mec, by the kind of person"},
    {"registry/stock/SelecaoRelatorio", "the report's class, given by each stock report"},
    {"sales/credits/CadastroRegistro", "the credit registries' classes, each its formulario()"},
    {"sales/credits/FCreditoR", "TF_CreditoR, TF_GarantiaR or TF_ValeR, by the kind of credit"},
    {"finance/compras/FPed", "TF_Ped, the document kind it gives the purchase screen"},
    {"registry/suppliers/FTransp", "TF_Transp, the person kind it gives the staff registry"},
    {"sales/relatorios/FRVendaPeriodo", "the report set of each sales report, in its table"},
    {"sales/EntradaItens", "the document screen's class (TF_Orc, TF_Venda, TF_FrenteCaixa)"},
    {"sales/FVendaCampos", "the registries the sale opens"},
    {"sales/fiscal/EmailVenda", "the sale screen's class"},
    {"sales/fiscal/NFSeTela", "the sale screen's class"},
    {"sales/fiscal/TelaFiscal", "the sale screen's class"},
    {"sales/FEfetuaPagamento", "\"Funcao Recebe\" by the payment type's window, read below"},
    {"sales/DireitosCampos", "the document fields' functions, read below for each screen that shows them"},
};

// Screens that the catalogue leaves out on purpose: the roles screen opens for a role of
// full access only, which passes every check.
const std::set<std::string> kForaDoCatalogo = {"TF_Papel"};

struct Leitura {
  std::set<Par> pares;
  std::map<Par, std::string> onde;  // the first unit that asks it
  std::vector<std::string> naoLidas;
};

Leitura leChecagens(const std::vector<Unidade>& us) {
  Leitura r;
  static const std::regex chamada(
      R"(\b(VerificaPermissaoSilenciosa|VerificaPermissao)\s*\(|\bpermite\s*\()");
  for (const auto& u : us) {
    const bool doChamador = kDoChamador.count(u.nome) > 0;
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

TEST(VerificacoesCatalogo, EveryCheckTheProgramAsksIsAFunctionTheRolesScreenCanGrant) {
  const fs::path raiz = raizDasFontes();
  ASSERT_TRUE(fs::exists(raiz / "access" / "CatalogoFuncoes.cpp")) << raiz;
  std::set<Par> catalogo;
  for (const auto& t : acesso::CatalogoFuncoes())
    for (const auto& f : t.funcoes) catalogo.insert({f, t.formulario});

  const auto us = unidades(raiz);
  auto lidas = leChecagens(us);
  // A check whose function or class this reading cannot tell is a unit to list above.
  EXPECT_TRUE(lidas.naoLidas.empty()) << [&] {
    std::string s;
    for (const auto& n : lidas.naoLidas) s += n + "\n";
    return s;
  }();
  const auto anota = [&](const Par& p, const std::string& onde) {
    lidas.pares.insert(p);
    lidas.onde.emplace(p, onde);
  };
  // The main window's items, from its own tables.
  const auto item = [&](const principal::ItemMenu& i, const std::string& onde) {
    if (i.verificacao == principal::Verificacao::Normal) anota({i.funcao, i.formulario}, onde);
    if (i.verificacao == principal::Verificacao::DoisNiveis)
      for (const char* f : {"Completo com Margem", "Simples sem Margem"}) anota({f, i.tela}, onde);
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
    EXPECT_TRUE(catalogo.count(p)) << "\"" << p.first << "\" of " << p.second << " (" << lidas.onde[p]
                                   << ") is not in the catalogue";
  }
}

}  // namespace
