/*
 * Copies one row of `tconveniobancario` into the slip component, through a function object that
 * can be replaced, and reports refusals and setter failures as text, with an empty string for
 * success.
 */
#include "finance/receivables/CarregaConvenio.h"

#include "boleto/RUDaBoleto.h"
#include "platform/db/db.h"

namespace receber {

// The static is handed out by reference, so assigning to the result replaces the loader for later
// callers in the process.
CarregadorConvenio& CarregaConvenio() {
  static CarregadorConvenio f = CarregaConvenioRetorno;
  return f;
}

std::string CarregaConvenioRetorno(db::Connection& c, boleto::TRUDaBoleto& b, std::int64_t convenio) {
  const auto r = c.query("SELECT Nome, CpfCnpj, Banco, Agencia, AgenciaDigito, Conta, ContaDigito, TipoCobranca, "
                         "Convenio, CaminhoRetorno, Leiaute FROM tconveniobancario WHERE Controle = :pC",
                         {{"pC", convenio}});
  if (convenio <= 0 || r.empty())
    return "O Convenio bancario deste lancamento não foi localizado, verifique o cadastro do lancamento.";
  const auto& l = r[0];
  const auto tipo = boleto::EnumFromName<boleto::TRUDaTipoCobranca>(l["TipoCobranca"].asString());
  if (!tipo || *tipo == boleto::TRUDaTipoCobranca::cobNenhum)
    return "O Convenio bancario " + l["Convenio"].asString() + " não tem um tipo de cobrança valido.";
  try {
    b.Banco().SetTipoCobranca(*tipo);
    auto& ced = b.Cedente();
    ced.Nome = l["Nome"].asString();
    // An agreement without a document leaves the one already in the component untouched.
    if (!l["CpfCnpj"].asString().empty()) ced.SetCNPJCPF(l["CpfCnpj"].asString());
    ced.SetAgencia(l["Agencia"].asString());
    ced.AgenciaDigito = l["AgenciaDigito"].asString();
    ced.SetConta(l["Conta"].asString());
    ced.ContaDigito = l["ContaDigito"].asString();
    ced.Convenio = l["Convenio"].asString();
    b.DirArqRetorno = l["CaminhoRetorno"].asString();
    // An unknown layout name is no error: the component keeps the layout it had.
    if (const auto layout = boleto::EnumFromName<boleto::TRUDaLayoutRemessa>(l["Leiaute"].asString()))
      b.LayoutRemessa = *layout;
  } catch (const std::exception& e) {
    // Fields set before the exception stay set in the component. A failing query lies outside this
    // try and still throws.
    return std::string("Ação: Tentativa de carregar o convenio bancario.\r\rErro: ") + e.what();
  }
  return {};
}

}  // namespace receber
