/*
 * Keeps one table of named SQL statements, with the data source of each, and runs a statement by
 * its name. The table is built on the first request and never changes afterwards, so callers share
 * it by reference. Opening a dataset looks the name up, takes the SQL from the entry found and
 * passes it to the caller's connection; an unknown name throws before the database is reached.
 */
#include "app/ConjuntosDm.h"

#include <stdexcept>

namespace app {

namespace {

std::vector<ConjuntoDm> monta() {
  // Only NULL in Ativo lets a row through; a row holding any value there, even an empty string, is
  // left out. With "Controle, Nome", "tvend" and "Nome" the result is SELECT Controle, Nome FROM
  // tvend WHERE Ativo IS NULL ORDER BY Nome. The pieces are joined unquoted, so pass only
  // literals.
  auto ativos = [](const std::string& colunas, const std::string& tabela, const std::string& ordem) {
    return "SELECT " + colunas + " FROM " + tabela + " WHERE Ativo IS NULL ORDER BY " + ordem;
  };
  // Without ORDER BY the server may return the rows in any order; TOrdemServico spells out its SQL
  // because it needs one.
  auto tabela = [](const std::string& t) { return "SELECT * FROM " + t; };
  // In QryEmpresa, IFNULL turns a missing address part into an empty string, which CONCAT_WS does
  // not skip: Rua 'A', Numero NULL and Complemento 'B' give A and B with two spaces between.
  return {
      {"QryCliente",
       ativos("Controle, Nome, Email, Email2, CpfCnpj, Endereco, Numero, Complemento, Bairro, Cidade, "
              "Estado, Cep, Telefone, Telefone2, Celular, Celular2, Pessoa",
              "tcli", "Nome"),
       "DsQryCliente"},
      {"QryFornecedor", ativos("Controle, Nome, Email, Estado, CpfCnpj", "tforn", "Nome, Controle"),
       "DsQryFornecedor"},
      {"QryProduto",
       "SELECT CodigoBarras, CodigoFornecedor, Produto, Qtd, Venda, Controle FROM tproduto ORDER BY Produto",
       "DsQryProduto"},
      {"QryGrupo", "SELECT Grupo, Controle FROM tgrupo ORDER BY Grupo", "DsQryGrupo"},
      {"QryVendedor", ativos("Controle, Nome", "tvend", "Nome"), "DsQryVendedor"},
      {"QryTipoPagamento", ativos("*", "ttipopagamento", "Nome"), "DsQryTipoPagamento"},
      {"QryMecanico", ativos("Controle, Nome", "tmec", "Nome"), "DsQryMecanico"},
      {"QryVeiculo", "SELECT Cliente, Placa, Modelo FROM tveic ORDER BY Placa", "DsQryVeiculo"},
      {"QryTransp", "SELECT Controle, Nome FROM ttransp ORDER BY Nome", "DsQryTransportadora"},
      {"QryComprador", ativos("Controle, Nome", "tcomp", "Nome"), "DsQryComprador"},
      {"QryFuncionario", ativos("Controle, Nome", "tfunc", "Nome"), "DsQryFuncionario"},
      {"QryConvenioBancario", ativos("Controle, Convenio", "tconveniobancario", "Convenio"),
       "DsQryConvenioBancario"},
      {"QryCaixaConta", ativos("*", "tcaixaconta", "Nome"), "DsQryCaixaConta"},
      {"QryBancos", "SELECT ID, CODIGO, NOME FROM tbancos ORDER BY NOME", "DsQryBancos"},
      {"QryEmpresa",
       "SELECT Empresa, CONCAT_WS(' ', IFNULL(Rua, ''), IFNULL(Numero, ''), IFNULL(Complemento, '')) "
       "AS Endereco, Rua, Numero, Complemento, Bairro, Cidade, Estado, Cep, Telefone, Fax, Celular, "
       "Celular2, EmpresaRazaoSocial, CNPJ, IE, IM, Email, Email2, Logotipo, LogotipoEstendido, Site, "
       "CodigoMunicipio, RegimeTributario, CFOPst, CFOPst1, CSOSNst, CFOPref, CFOPref1, CSOSNref "
       "FROM tempresa",
       ""},
      {"QryConfigEmail", tabela("tconfigemail"), ""},
      {"QryConf", tabela("tconf"), ""},
      {"QrySat", tabela("tsat"), ""},
      {"TGrupo", tabela("tgrupo"), "DsGrupo"},
      {"TGrupo1", tabela("tgrupo"), ""},
      {"TProduto", tabela("tproduto"), "DsProduto"},
      {"TConfigura", tabela("tconfigura"), "DsConfigura"},
      {"TBanco", tabela("tbanco"), "DsBanco"},
      {"TEmpresa", tabela("tempresa"), "DsEmpresa"},
      {"TSeg", tabela("tseg"), ""},
      {"TManu", tabela("tmanu"), ""},
      {"TOrdemServico", "SELECT * FROM tordemservico ORDER BY Numero", "DsOrdemServico"},
      {"TOrdemServico1", tabela("tordemservico"), ""},
      {"TMarca", tabela("tmarca"), "DsMarca"},
      {"TEstado", tabela("testado"), "DsEstado"},
      {"TFilialConfigura", tabela("tfilialconfigura"), "DsFilialConfigura"},
      {"TMensagem", tabela("tmensagem"), "DsMensagem"},
      {"TMedida", tabela("tmedida"), "DsMedida"},
      {"TCli", tabela("tcli"), ""},
  };
}

}  // namespace

const std::vector<ConjuntoDm>& ConjuntosDm() {
  // A local static is initialised once, even when several threads make the first call together.
  static const std::vector<ConjuntoDm> lista = monta();
  return lista;
}

// Names are compared exactly, case included. The loop variable must stay a reference, since it is
// returned and a copy would die with the loop.
const ConjuntoDm& ConjuntoDmPorNome(const std::string& nome) {
  for (const auto& c : ConjuntosDm())
    if (c.Nome == nome) return c;
  throw std::out_of_range("conjunto de dados desconhecido: " + nome);
}

db::Result AbreConjunto(db::Connection& conn, const std::string& nome) {
  return conn.query(ConjuntoDmPorNome(nome).Sql);
}

}  // namespace app
