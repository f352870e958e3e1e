/*
 * Reads the reason codes of one return detail and appends each to the title together with its
 * description, so the two lists grow in step. The occurrence number that picks the branch comes
 * from the line. The type used for the descriptions comes from `t.OcorrenciaOriginal`, which must
 * be set before the call.
 */
#include "boleto/banks/RUDaMotivosRetorno400.h"

#include "boleto/RUDaBoletoUtil.h"

namespace boleto {

void LerMotivosRetorno400(TRUDaBancoClass& banco, std::string_view linha, TRUDaTitulo& t, TFormaMotivo forma) {
  // Padding makes a line that ends early read as blanks of full width.
  auto col = [&](std::size_t pos, std::size_t len) { return PadRight(Copy(linha, pos, len), len); };
  const std::int64_t ocorrencia = StrToIntDef(Trim(col(109, 2)), 0);
  const TRUDaTipoOcorrencia tipo = t.OcorrenciaOriginal.Tipo;
  auto adicionar = [&](const std::string& codigo) {
    t.MotivoRejeicaoComando.push_back(codigo);
    if (forma == TFormaMotivo::Texto) {
      t.DescricaoMotivoRejeicaoComando.push_back(banco.CodMotivoRejeicaoToDescricao(tipo, codigo));
      return;
    }
    t.DescricaoMotivoRejeicaoComando.push_back(
        banco.CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(StrToIntDef(Trim(codigo), 0))));
  };
  // Blanks are no code; a numbered code must be a number.
  auto vazio = [&](const std::string& codigo) {
    // In the text form only "00" counts as empty; blanks do not, hence the extra test in the loop
    // below.
    if (forma == TFormaMotivo::Texto) return codigo == "00";
    const std::string n = Trim(codigo);
    if (!n.empty() && !IsInteger(n)) throw ERUDaBoletoException("Código de motivo inválido: \"" + codigo + "\"");
    return StrToIntDef(n, 0) == 0;
  };

  if (ocorrencia == 19) {
    const std::string aceite = col(295, 1);
    t.MotivoRejeicaoComando.push_back(aceite);
    t.DescricaoMotivoRejeicaoComando.push_back(aceite == "A" ? "A - Aceito" : "D - Desprezado");
    return;
  }
  const std::string primeiro = col(319, 2);
  if (ocorrencia == 2 || ocorrencia == 6 || ocorrencia == 9 || ocorrencia == 10 || ocorrencia == 15 ||
      ocorrencia == 17) {
    adicionar(primeiro);
  } else if (!vazio(primeiro)) {
    adicionar(primeiro);
  } else {
    t.MotivoRejeicaoComando.push_back("00");
    t.DescricaoMotivoRejeicaoComando.push_back("Sem Motivo");
  }
  // Four more pairs, starting at 321, 323, 325 and 327.
  for (std::size_t pos = 321; pos <= 327; pos += 2) {
    const std::string codigo = col(pos, 2);
    if (vazio(codigo) || Trim(codigo).empty()) continue;
    adicionar(codigo);
  }
}

}  // namespace boleto
