// The customers of the two Firebird sources, Egon and Super Oficina: inserted under new
// keys unless tcli already has the name (in upper case) or the document; the first error
// rolls the whole run back.
#include "lib/text_helpers.h"
#include "platform/rtl/text.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/Valores.h"

namespace importacao {

// Every field ImportaClientesEgon reads by name has to be in this list. There is no ORDER BY, so
// when two rows share a name or document, the one that arrives first, and is therefore inserted,
// is not fixed.
const char* const kSqlEgonCliente =
    "SELECT DATAINCLUSAO, NOME, DOCUMENTO1, DOCUMENTO2, EMAIL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, ESTADO, "
    "REFERENCIA, TELEFONE, CELULAR, FAX, INATIVO, SEXO, DATANASC, OBSERVACOES FROM CLIENTES";

// The order of RAZAO is also the order in which customers are inserted and receive their new keys.
// As above, the list must hold every field the import asks for.
const char* const kSqlSuperOficinaCliente =
    "SELECT DATCAD, CPF, INSCRICAO, RAZAO, FANTASIA, FUNDACAO, CEP, LOGRADOURO, BAIRRO, CIDADE, ESTADO, EMAIL, TEL1, "
    "TEL2, TEL3, OBSERVACAO FROM CLIENTE ORDER BY RAZAO";

// Each row is checked against tcli just before its own insert, so a customer inserted earlier in
// the run counts as existing for the later rows. Two source rows named "Ana" and "ANA" therefore
// give one customer. No row failure is caught here; it leaves the callback and ends the run.
ResultadoImportacao ImportaClientesEgon(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "NOME", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    if (lido.empty()) return;
    // These are the forms both stored and compared: the name in upper case and the document
    // without mask. Changing one use without the other would let customers already imported in
    // again on the next run.
    const std::string nome = rtl::UpperCase(lido), doc = lib::RemoveMascara(t.texto(reg, "DOCUMENTO1"));
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // The phones are repeated here as read, because their columns accept only an exact number of
    // digits. A CELULAR with 10 digits, for example, is found only in this text.
    const std::string obs = "Obs: " + v("OBSERVACOES") + " | Ref:" + v("REFERENCIA") + " | Tel: " + v("TELEFONE") +
                            " | Fax:" + v("FAX") + " | Cel: " + v("CELULAR");
    // The result holds the new key, or nothing when the name or document was found. The fax takes
    // the second landline column. Ativo is "N" only when INATIVO is exactly "1"; any other value,
    // blank included, is written as null.
    const auto id = InsereSeAusente(c, "tcli",
                                 {{"DataCadastro", DataOuNula(t.data(reg, "DATAINCLUSAO"))},
                                  {"CpfCnpj", TextoOuNulo(doc)},
                                  {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("DOCUMENTO2")))},
                                  {"Nome", nome},
                                  {"Sexo", TextoOuNulo(lib::RemoveMascara(v("SEXO")))},
                                  {"DataNascimento", DataOuNula(t.data(reg, "DATANASC"))},
                                  {"Cep", CepOuNulo(v("CEP"))},
                                  {"Endereco", TextoOuNulo(v("ENDERECO"))},
                                  {"Numero", TextoOuNulo(v("NUMERO"))},
                                  {"Bairro", TextoOuNulo(v("BAIRRO"))},
                                  {"Cidade", TextoOuNulo(v("CIDADE"))},
                                  {"Estado", TextoOuNulo(v("ESTADO"))},
                                  {"Email", TextoOuNulo(v("EMAIL"))},
                                  {"Telefone", FoneDeDigitos(v("TELEFONE"), 10)},
                                  {"Telefone2", FoneDeDigitos(v("FAX"), 10)},
                                  {"Celular", FoneDeDigitos(v("CELULAR"), 11)},
                                  {"Obs", obs},
                                  {"Pessoa", PessoaDe(doc)},
                                  {"Ativo", v("INATIVO") == "1" ? db::Param(std::string("N")) : db::Param(nullptr)}},
                                 kExisteNomeOuDocumento, ParametrosNomeOuDocumento(nome, doc));
    // A customer tcli already has is neither queued nor counted, which keeps the count equal to
    // the rows inserted.
    if (!id) return;
    fila.acrescenta(static_cast<std::int64_t>(*id));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

// Works as the Egon import does, with the same check by name or document and the same stop at the
// first failure; the name comes from RAZAO and the document from CPF.
ResultadoImportacao ImportaClientesSuperOficina(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "RAZAO", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    if (lido.empty()) return;
    const std::string nome = rtl::UpperCase(lido), doc = lib::RemoveMascara(t.texto(reg, "CPF"));
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // TEL3 has no column of its own, so this text is the only place it is kept. TEL1 and TEL2 are
    // repeated as read because their columns take only 10 digits.
    const std::string obs = "Obs: " + v("OBSERVACAO") + " | Tel1: " + v("TEL1") + " | TEL2:" + v("TEL2") +
                            " | TEL3: " + v("TEL3");
    // The e-mail is put in lower case but not validated. FUNDACAO goes into the birth date column,
    // and the source supplies no house number, sex or inactive mark, so those columns are not
    // named in the insert.
    const auto id = InsereSeAusente(c, "tcli",
                                 {{"DataCadastro", DataOuNula(t.data(reg, "DATCAD"))},
                                  {"CpfCnpj", TextoOuNulo(doc)},
                                  {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("INSCRICAO")))},
                                  {"Nome", nome},
                                  {"NomeFantasia", TextoOuNulo(v("FANTASIA"))},
                                  {"DataNascimento", DataOuNula(t.data(reg, "FUNDACAO"))},
                                  {"Cep", CepOuNulo(v("CEP"))},
                                  {"Endereco", TextoOuNulo(v("LOGRADOURO"))},
                                  {"Bairro", TextoOuNulo(v("BAIRRO"))},
                                  {"Cidade", TextoOuNulo(v("CIDADE"))},
                                  {"Estado", TextoOuNulo(v("ESTADO"))},
                                  {"Email", TextoOuNulo(rtl::LowerCase(v("EMAIL")))},
                                  {"Telefone", FoneDeDigitos(v("TEL1"), 10)},
                                  {"Telefone2", FoneDeDigitos(v("TEL2"), 10)},
                                  {"Obs", obs},
                                  {"Pessoa", PessoaDe(doc)}},
                                 kExisteNomeOuDocumento, ParametrosNomeOuDocumento(nome, doc));
    // Only a row really inserted goes on to the queue and the count.
    if (!id) return;
    fila.acrescenta(static_cast<std::int64_t>(*id));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

}  // namespace importacao
