// The SIC customers of TabCli.db under their own codes.
#include "lib/text_helpers.h"
#include "platform/rtl/format.h"
#include "registry/import/ImportaClientes.h"
#include "registry/import/FilaNuvem.h"
#include "registry/import/Valores.h"

namespace importacao {

ResultadoImportacao ImportaClientesSic(db::Connection& c, const Tabela& t, const Progresso& progresso) {
  ResultadoImportacao r;
  FilaNuvem fila(c, "tcli", r.tarefas);
  PercorreTabela(c, t, "Nome", progresso, [&](const std::vector<std::string>& reg, const std::string& nome) {
    // Text that is no whole number becomes 0 and is left out with the zero and negative codes,
    // without a message. The name is not tested, so a row with a valid code and no name is still
    // inserted.
    const std::int64_t codigo = rtl::StrToInt64Def(t.texto(reg, "Controle"), 0);
    if (codigo <= 0) return;
    const auto v = [&](const char* campo) { return t.texto(reg, campo); };
    // Only the digits count for the phone: "(11) 3333-4444" gives "1133334444", which has the 10
    // digits the column needs. Any other length leaves the column null and the number only in Obs.
    const std::string doc = lib::RemoveMascara(v("CGC")), fone = lib::ExtraiNumeros(v("Telefone"));
    const std::string obs = "Obs: " + v("Obs") + " | Ativ:" + v("Atividade") + " | Tel: " + v("Telefone") +
                            " | Cont:" + v("Contato") + " | Fax: " + v("Fax") + " | Iden:" + v("Identidade");
    // Declared outside the callback so that the result of the insert can be read after GravaLinha
    // returns.
    std::optional<std::uint64_t> id;
    // Two different cases skip the row: the insert failed, or the code already existed and `id`
    // stayed empty. GravaLinha has to be the left operand, since it is what fills `id`. The postal
    // code is cut after the mask is removed, so "01310-100" keeps all 8 digits.
    if (!GravaLinha("inserir cadastro de cliente", [&] {
          id = InsereSeAusente(c, "tcli",
                       {{"Controle", codigo},
                        {"DataCadastro", DataOuNula(t.data(reg, "Data"))},
                        {"CpfCnpj", TextoOuNulo(doc)},
                        {"RgInscEst", TextoOuNulo(lib::RemoveMascara(v("Insc")))},
                        {"Nome", nome},
                        {"DataNascimento", DataOuNula(t.data(reg, "Nascimento"))},
                        {"Cep", TextoOuNulo(lib::RemoveMascara(v("Cep")).substr(0, 8))},
                        {"Endereco", TextoOuNulo(v("Endereco"))},
                        {"Bairro", TextoOuNulo(v("Bairro"))},
                        {"Cidade", TextoOuNulo(v("Cidade"))},
                        {"Estado", TextoOuNulo(v("Estado"))},
                        {"Email", TextoOuNulo(v("eMail"))},
                        {"Site", TextoOuNulo(v("web"))},
                        {"Telefone", fone.size() == 10 ? db::Param(fone) : db::Param(nullptr)},
                        {"Obs", obs},
                        {"Pessoa", PessoaDe(doc)}},
                       "Controle = :eC", {{"eC", codigo}});
        }) ||
        !id)
      return;
    // The source's code is itself the key of the new row, so it is what goes into the queue.
    fila.acrescenta(codigo);
    ++r.importados;
  }, [&] { fila.conclui(); });
  return r;
}

}  // namespace importacao
