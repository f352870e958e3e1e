// The customers of the two Firebird sources, Egon and Super Oficina: inserted under new
// keys unless tcli already has the name (in upper case) or the document; the first error
// rolls the whole run back.
#include "lib/text_helpers.h"
#include "platform/rtl/text.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/Valores.h"

namespace importacao {

namespace {

bool existe(db::Connection& c, const std::string& nome, const std::string& doc) {
  return !c.query("SELECT Controle FROM tcli WHERE Nome = :pNome OR (:pDoc <> '' AND CpfCnpj = :pDoc) LIMIT 1",
                  {{"pNome", nome}, {"pDoc", doc}})
              .empty();
}

// The phone's digits when there are exactly `n` of them.
db::Param fone(const std::string& v, std::size_t n) {
  const std::string d = lib::ExtraiNumeros(v);
  return d.size() == n ? db::Param(d) : db::Param(nullptr);
}

db::Param cep(const std::string& v) { return TextoOuNulo(lib::RemoveMascara(v).substr(0, 8)); }

}  // namespace

const char* const kSqlEgonCliente =
    "SELECT DATAINCLUSAO, NOME, DOCUMENTO1, DOCUMENTO2, EMAIL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, ESTADO, "
    "REFERENCIA, TELEFONE, CELULAR, FAX, INATIVO, SEXO, DATANASC, OBSERVACOES FROM CLIENTES";

const char* const kSqlSuperOficinaCliente =
    "SELECT DATCAD, CPF, INSCRICAO, RAZAO, FANTASIA, FUNDACAO, CEP, LOGRADOURO, BAIRRO, CIDADE, ESTADO, EMAIL, TEL1, "
    "TEL2, TEL3, OBSERVACAO FROM CLIENTE ORDER BY RAZAO";

ResultadoImportacao ImportaClientesEgon(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "NOME", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    if (lido.empty()) return;
    const std::string nome = rtl::UpperCase(lido), doc = lib::RemoveMascara(t.texto(reg, "DOCUMENTO1"));
    if (existe(c, nome, doc)) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string obs = "Obs: " + v("OBSERVACOES") + " | Ref:" + v("REFERENCIA") + " | Tel: " + v("TELEFONE") +
                            " | Fax:" + v("FAX") + " | Cel: " + v("CELULAR");
    const auto id = GravaColunas(c, "tcli",
                                 {{"DataCadastro", DataOuNula(t.data(reg, "DATAINCLUSAO"))},
                                  {"CpfCnpj", TextoOuNulo(doc)},
                                  {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("DOCUMENTO2")))},
                                  {"Nome", nome},
                                  {"Sexo", TextoOuNulo(lib::RemoveMascara(v("SEXO")))},
                                  {"DataNascimento", DataOuNula(t.data(reg, "DATANASC"))},
                                  {"Cep", cep(v("CEP"))},
                                  {"Endereco", TextoOuNulo(v("ENDERECO"))},
                                  {"Numero", TextoOuNulo(v("NUMERO"))},
                                  {"Bairro", TextoOuNulo(v("BAIRRO"))},
                                  {"Cidade", TextoOuNulo(v("CIDADE"))},
                                  {"Estado", TextoOuNulo(v("ESTADO"))},
                                  {"Email", TextoOuNulo(v("EMAIL"))},
                                  {"Telefone", fone(v("TELEFONE"), 10)},
                                  {"Telefone2", fone(v("FAX"), 10)},
                                  {"Celular", fone(v("CELULAR"), 11)},
                                  {"Obs", obs},
                                  {"Pessoa", PessoaDe(doc)},
                                  {"Ativo", v("INATIVO") == "1" ? db::Param(std::string("N")) : db::Param(nullptr)}},
                                 false);
    Enfileira(c, "tcli", static_cast<std::int64_t>(id), r.tarefas);
    ++r.importados;
  });
  return r;
}

ResultadoImportacao ImportaClientesSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "RAZAO", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    if (lido.empty()) return;
    const std::string nome = rtl::UpperCase(lido), doc = lib::RemoveMascara(t.texto(reg, "CPF"));
    if (existe(c, nome, doc)) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string obs = "Obs: " + v("OBSERVACAO") + " | Tel1: " + v("TEL1") + " | TEL2:" + v("TEL2") +
                            " | TEL3: " + v("TEL3");
    const auto id = GravaColunas(c, "tcli",
                                 {{"DataCadastro", DataOuNula(t.data(reg, "DATCAD"))},
                                  {"CpfCnpj", TextoOuNulo(doc)},
                                  {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("INSCRICAO")))},
                                  {"Nome", nome},
                                  {"NomeFantasia", TextoOuNulo(v("FANTASIA"))},
                                  {"DataNascimento", DataOuNula(t.data(reg, "FUNDACAO"))},
                                  {"Cep", cep(v("CEP"))},
                                  {"Endereco", TextoOuNulo(v("LOGRADOURO"))},
                                  {"Bairro", TextoOuNulo(v("BAIRRO"))},
                                  {"Cidade", TextoOuNulo(v("CIDADE"))},
                                  {"Estado", TextoOuNulo(v("ESTADO"))},
                                  {"Email", TextoOuNulo(rtl::LowerCase(v("EMAIL")))},
                                  {"Telefone", fone(v("TEL1"), 10)},
                                  {"Telefone2", fone(v("TEL2"), 10)},
                                  {"Obs", obs},
                                  {"Pessoa", PessoaDe(doc)}},
                                 false);
    Enfileira(c, "tcli", static_cast<std::int64_t>(id), r.tarefas);
    ++r.importados;
  });
  return r;
}

}  // namespace importacao
