/*
 * Copies fixed columns of return records into a title or the assignor. The two functions are
 * independent and keep no state; they reach the text only through the reader functions passed in.
 */
#include "boleto/RUDaBlocosRetorno.h"

#include "boleto/RUDaBoletoUtil.h"

namespace boleto {

void LerValoresSegmentoU(std::string_view linha, TRUDaTitulo& t, bool valorPago, TLeitorCentavos centavos) {
  t.ValorMoraJuros = centavos(linha, 18, 15);
  t.ValorDesconto = centavos(linha, 33, 15);
  t.ValorAbatimento = centavos(linha, 48, 15);
  t.ValorIOF = centavos(linha, 63, 15);
  // Column 78 changes its target here: without valorPago it goes to ValorRecebido and column 93 is
  // not read.
  if (valorPago) {
    t.ValorPago = centavos(linha, 78, 15);
    t.ValorRecebido = centavos(linha, 93, 15);
  } else {
    t.ValorRecebido = centavos(linha, 78, 15);
  }
  t.ValorOutrasDespesas = centavos(linha, 108, 15);
  t.ValorOutrosCreditos = centavos(linha, 123, 15);
}

void LerCedentePrimeiroDetalhe400(TRUDaBoleto& b, const TArquivoRetorno& retorno, TLeitorColunas col) {
  TRUDaCedente& c = b.Cedente();
  // The size test comes first because a file may hold only its header.
  const std::string_view segunda =
      retorno.size() > 1 && col(retorno[1], 1, 1) == "1" ? retorno[1] : std::string_view();
  if (b.LeCedenteRetorno) c.Nome = Trim(col(retorno[0], 47, 30));
  if (segunda.empty()) return;
  const std::string codigo = col(segunda, 18, 20);
  if (b.LeCedenteRetorno) {
    c.SetCNPJCPF(Trim(col(segunda, 4, 14)));
    c.CodigoCedente = Trim(codigo);
  }
  // Can differ only when LeCedenteRetorno is off, as otherwise the code was just copied.
  if (Trim(c.CodigoCedente) != Trim(codigo))
    throw ERUDaBoletoException("O Código de cedente do arquivo " + codigo + " não é o mesmo do componente " +
                               c.CodigoCedente + ".");
  c.TipoInscricao =
      StrToIntDef(col(segunda, 2, 2), 0) == 1 ? TRUDaPessoaCedente::pFisica : TRUDaPessoaCedente::pJuridica;
}

}  // namespace boleto
