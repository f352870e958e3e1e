// The customers and products of the Ciaf database, a MySQL database on the company's own
// server: inserted under new keys unless the duplicate rule finds them; the first error
// rolls the whole run back.
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/text.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/ImportaProdutos.h"
#include "registry/import/LeitorMysql.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/Valores.h"
#include "screens/CadastroPadrao.h"

namespace importacao {

const char* const kBancoCiaf = "ciaf";

// ImportaClientesCiaf asks for these columns by the same strings, so a column renamed or dropped
// here must change there too.
Tabela LeClientesCiaf(db::Connection& ciaf) {
  // RAZAO is read and not written.
  return LeMysql(ciaf, "CLIENTES",
                 {"NOME", "RAZAO", "ENDERECO", "COMPLEMENT", "BAIRRO", "CIDADE", "UF", "CEP", "FONE_RES", "FONE2",
                  "CPF", "RGPFISICA", "FONE_TRAB", "NASCIMENTO", "CADASTRO", "EMAIL"},
                 "NOME");
}

Tabela LeProdutosCiaf(db::Connection& ciaf) {
  return LeMysql(ciaf, "produtos", {"CODIGOB", "DESCRICAO", "UNIDADE", "VL_CUSTO", "P_LUCRO", "VL_VENDA", "ESTOQUE"},
                 "DESCRICAO");
}

// Nothing here catches a database error: a failed insert leaves the row callback as an exception
// instead of skipping that row.
ResultadoImportacao ImportaClientesCiaf(db::Connection& c, const Tabela& t, const rtl::Date& hoje,
                                        const Progresso& progresso) {
  ResultadoImportacao r;
  // Keys gather here as rows go in; the second callback given to PercorreTabela writes the partial
  // last batch, which would otherwise never reach the queue.
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "NOME", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    const std::string nome = rtl::Trim(lido);
    if (nome.empty()) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    std::string cpf = v("CPF");
    std::erase(cpf, ' ');
    const std::string doc = lib::RemoveMascara(rtl::Trim(cpf));
    // Only a document with valid check digits is written; the lookup takes it as read.
    const bool valido = doc != "00000000000" && doc != "00000000000000" &&
                        ((doc.size() == 11 && lib::ValidaCPF(doc)) || (doc.size() == 14 && lib::ValidaCNPJ(doc)));
    // Two forms of the document go on from here: `escrito` fills CpfCnpj and decides Pessoa, while
    // `doc` goes to the duplicate lookup. A ten-digit document is therefore not stored, yet the
    // lookup still gets its ten digits.
    const std::string escrito = valido ? doc : std::string();
    // 30/12/1899 is the zero of Delphi's TDateTime, so it counts as no date and gives way to
    // `hoje`, as a missing one does.
    const auto cadastro = t.data(reg, "CADASTRO");
    const std::string email = rtl::LowerCase(rtl::Trim(v("EMAIL")));
    const std::string trabalho = lib::ExtraiNumeros(v("FONE_TRAB"));
    // Numero receives only the first five characters of COMPLEMENT, so "120 FUNDOS" becomes "120
    // F". FONE_RES and FONE2 are each offered twice, with 10 for the Telefone column and 11 for
    // the Celular one. The work phone goes into Obs, and only with 10 or 11 digits.
    const auto id = InsereSeAusente(
        c, "tcli",
        {{"DataCadastro", cadastro && !(*cadastro == rtl::Date{1899, 12, 30}) ? *cadastro : hoje},
         {"CpfCnpj", TextoOuNulo(escrito)},
         {"RgInscEst", TextoOuNulo(lib::RemoveMascara(rtl::Trim(v("RGPFISICA"))))},
         {"Nome", rtl::UpperCase(nome)},
         {"DataNascimento", DataOuNula(t.data(reg, "NASCIMENTO"))},
         {"Cep", CepOuNulo(v("CEP"))},
         {"Endereco", TextoOuNulo(rtl::Trim(v("ENDERECO")))},
         {"Numero", TextoOuNulo(rtl::Utf8Copy(rtl::Trim(v("COMPLEMENT")), 1, 5))},
         {"Bairro", TextoOuNulo(rtl::Trim(v("BAIRRO")))},
         {"Cidade", TextoOuNulo(rtl::Trim(v("CIDADE")))},
         {"Estado", TextoOuNulo(v("UF"))},
         {"Email", !email.empty() && lib::ValidaEmail(email) ? db::Param(email) : db::Param(nullptr)},
         {"Telefone", FoneDeDigitos(v("FONE_RES"), 10)},
         {"Celular", FoneDeDigitos(v("FONE_RES"), 11)},
         {"Telefone2", FoneDeDigitos(v("FONE2"), 10)},
         {"Celular2", FoneDeDigitos(v("FONE2"), 11)},
         {"Obs", trabalho.size() == 10 || trabalho.size() == 11 ? db::Param("FONE_TRAB: " + trabalho)
                                                                 : db::Param(nullptr)},
         {"Pessoa", PessoaDe(escrito)}},
        kExisteNomeOuDocumento, ParametrosNomeOuDocumento(rtl::UpperCase(nome), doc));
    // No key back means nothing was inserted, so the row is neither queued nor counted.
    if (!id) return;
    fila.acrescenta(static_cast<std::int64_t>(*id));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

// Products are matched by name alone. The name is stored as read but searched for in upper case,
// so finding one saved in mixed case relies on the column's collation ignoring case.
ResultadoImportacao ImportaProdutosCiaf(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  PercorreTabela(c, t, "DESCRICAO", progresso, [&](const std::vector<std::string>& reg, const std::string& lido) {
    const std::string nome = rtl::Trim(lido);
    if (nome.empty()) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    const std::string unidade = rtl::UpperCase(v("UNIDADE"));
    // Counted in characters, not bytes: "KG" is kept, while "CAIXA", with five, is written as
    // null.
    const std::size_t letras = rtl::Utf8Length(unidade);
    const auto id = InsereSeAusente(
        c, "tproduto",
        {{"CodigoFornecedor", TextoOuNulo(v("CODIGOB"))},
         {"Produto", nome},
         {"Unidade", letras >= 1 && letras <= 3 ? db::Param(unidade) : db::Param(nullptr)},
         {"Custo", NumeroOuNulo(t, reg, "VL_CUSTO")},
         {"Lucro", NumeroOuNulo(t, reg, "P_LUCRO")},
         {"Venda", NumeroOuNulo(t, reg, "VL_VENDA")},
         {"Qtd", v("ESTOQUE").empty() ? db::Param(std::string("0")) : NumeroOuNulo(t, reg, "ESTOQUE")},
         {"TipoItemSped", std::string("00 - MERCADORIA PARA REVENDA")},
         {"ST", std::string("SIM")}},
        "Produto = :eP", {{"eP", rtl::UpperCase(nome)}});
    if (!id) return;
    // Products are queued one at a time, with no batch to finish, so this importer passes no
    // closing callback.
    AcrescentaTarefas(r.tarefas, EnfileiraRegistro(c, "tproduto", static_cast<std::int64_t>(*id), "I", true));
    ++r.importados;
  });
  return r;
}

}  // namespace importacao
