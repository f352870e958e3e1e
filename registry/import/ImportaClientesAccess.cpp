// The customers of the two Access sources, HL Systems and Progercom, under their own codes:
// a customer of the same code is updated with the source's values (the columns the source
// does not fill keep theirs). Every row read is counted; the first error rolls the whole
// run back.
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/rtl/format.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/Valores.h"

namespace importacao {

namespace {

// The document written with its person type, only when it is a valid CPF or CNPJ.
void documento(Colunas& col, const std::string& lido) {
  // The length is measured without the mask, because a masked CPF such as "123.456.789-09" is
  // itself 14 characters long and would pass for a CNPJ. The validators still receive the text as
  // it was read.
  const std::string doc = lib::RemoveMascara(lido);
  if ((doc.size() == 11 && lib::ValidaCPF(lido)) || (doc.size() == 14 && lib::ValidaCNPJ(lido))) {
    // Document and person type are added together or not at all. A document that fails the check
    // leaves both columns out of the write, so an updated customer keeps the ones tcli already
    // has.
    col.emplace_back("CpfCnpj", doc);
    col.emplace_back("Pessoa", PessoaDe(doc));
  }
}

// The run both sources share: `colunas` turns one source row into the columns of tcli, and the
// rest (write, queue, count) is the same. Nothing is caught here, so an exception from any row
// ends the walk and reaches the caller.
ResultadoImportacao grava(db::Connection& c, const Tabela& t, const char* campoNome, const Progresso& progresso,
                          const std::function<Colunas(const std::vector<std::string>&)>& colunas) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  // The row's name is ignored on purpose of counting every row: one with an empty name is written
  // too. The second callback closes the cloud queue.
  PercorreTabela(c, t, campoNome, progresso, [&](const std::vector<std::string>& reg, const std::string&) {
    const Colunas col = colunas(reg);
    GravaColunas(c, "tcli", col, true);
    // The key is taken from the first column, so each `colunas` must put Controle first and as an
    // int64. With another type in that place std::get throws, and with no columns at all front()
    // is undefined.
    fila.acrescenta(std::get<std::int64_t>(col.front().second));
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

}  // namespace

// One entry per row in row order, repeated codes included. Text that is no number becomes 0 here
// instead of failing, so counting the existing customers does not stop at a bad code.
std::vector<std::int64_t> CodigosDaTabela(const Tabela& t, const char* campo) {
  std::vector<std::int64_t> codigos;
  for (const auto& reg : t.registros) codigos.push_back(rtl::StrToInt64Def(t.texto(reg, campo), 0));
  return codigos;
}

ResultadoImportacao ImportaClientesHLSystems(db::Connection& c, const Tabela& t, const std::string& telefoneEmpresa,
                                             const Progresso& progresso) {
  // The first two characters are used as they stand, so the company's phone has to begin with the
  // bare area code, without a parenthesis. An empty phone gives an empty prefix, not an error.
  const std::string ddd = telefoneEmpresa.substr(0, 2);
  return grava(c, t, "RazSoc_Cli", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // Controle must stay first, since grava reads the key from there.
    Colunas col = {{"Controle", CodigoDe(t, reg, "Codigo_Cli")},
                   {"Nome", v("RazSoc_Cli")},
                   {"NomeFantasia", TextoOuNulo(v("NomFan_Cli"))}};
    documento(col, v("Cnpj___Cli"));
    const std::string fone = lib::ExtraiNumeros(v("Fone1__Cli"));
    col.insert(col.end(), {{"RgInscEst", TextoOuNulo(v("InsEst_Cli"))},
                           {"Endereco", TextoOuNulo(v("EndEmp_Cli"))},
                           {"Numero", TextoOuNulo(v("NumEmp_Cli"))},
                           {"Complemento", TextoOuNulo(v("ComEmp_Cli"))},
                           {"Bairro", TextoOuNulo(v("BaiEmp_Cli"))},
                           {"Cidade", TextoOuNulo(v("CidEmp_Cli"))},
                           {"Estado", TextoOuNulo(v("Uf_Emp_Cli"))},
                           {"Cep", TextoOuNulo(lib::RemoveMascara(v("CepEmp_Cli")))},
                           {"DataCadastro", DataOuNula(t.data(reg, "Dt_Cad_Cli"))}});
    // A refused e-mail adds no column at all, so the update does not touch the address tcli has.
    if (lib::ValidaEmail(v("Email__Cli"))) col.emplace_back("Email", v("Email__Cli"));
    // The digit count picks the column and the prefix. With area code "11", "3333-4444" has 8
    // digits and becomes Telefone "1133334444", while 10 digits go in unchanged. Lengths 9 and 11
    // do the same for Celular below; with any other length neither column is written.
    if (fone.size() == 8 || fone.size() == 10) col.emplace_back("Telefone", fone.size() == 8 ? ddd + fone : fone);
    if (fone.size() == 9 || fone.size() == 11) col.emplace_back("Celular", fone.size() == 9 ? ddd + fone : fone);
    // The phones are kept here as typed, which is the only trace of a first phone with an unusual
    // length and of phones 2, 3 and the fax.
    col.emplace_back("Obs", "Fone 1: " + v("Fone1__Cli") + " Fone 2: " + v("Fone2__Cli") + " Fone 3: " +
                                v("Fone3__Cli") + " Fax: " + v("Fax____Cli"));
    return col;
  });
}

ResultadoImportacao ImportaClientesProgercom(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  return grava(c, t, "cliNome", progresso, [&](const std::vector<std::string>& reg) {
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // Controle comes first for grava here too. This source fills no phone column: telephone and
    // fax are kept only as text in Obs.
    Colunas col = {{"Controle", CodigoDe(t, reg, "cliCod")},
                   {"Bairro", TextoOuNulo(v("cliBairro"))},
                   {"Cep", TextoOuNulo(lib::RemoveMascara(v("cliCEP")))},
                   {"Obs", "Tel: " + v("cliTel") + " Fax: " + v("cliFax") + " Contato: " + v("cliContato") +
                               " Representante: " + v("cliRepresentante") + " Obs: " + v("cliObs")}};
    documento(col, v("cliCPF"));
    col.insert(col.end(), {{"DataCadastro", DataOuNula(t.data(reg, "cliData"))},
                           {"Email", TextoOuNulo(v("cliEmail"))},
                           {"Endereco", TextoOuNulo(v("cliEndereco"))},
                           {"NomeFantasia", TextoOuNulo(v("cliFantasia"))},
                           {"Cidade", TextoOuNulo(v("cliMunicipio"))},
                           {"Nome", v("cliNome")},
                           {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("cliRG")))},
                           {"Estado", TextoOuNulo(v("cliUF"))}});
    return col;
  });
}

}  // namespace importacao
