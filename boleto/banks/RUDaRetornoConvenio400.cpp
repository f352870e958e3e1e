/*
 * Reads a 400 return into the title list for layouts that number titles by agreement. The header
 * is checked and gives the file data and, on request, the assignor; then each accepted detail line
 * becomes a new title. The convenio7 flag selects columns, record types and the size of the nosso
 * número, while the two rules affect short agreements only. An ERUDaBoletoException raised in a
 * detail line is thrown again with the line's index, which ends the reading.
 */
#include "boleto/banks/RUDaRetornoConvenio400.h"

#include "boleto/RUDaBoleto.h"
#include "boleto/RUDaOcorrenciasRetorno.h"

namespace boleto {

void TRUDaBancoRetornoConvenio400::LerRetorno400Convenio(const TArquivoRetorno& retorno, bool convenio7,
                                                         const TRegrasConvenio400& regras) {
  // Read without a size test, so the caller must pass at least one line.
  const std::string_view h = retorno[0];
  if (StrToIntDef(Col(h, 77, 3), 0) != Numero) throw ERUDaBoletoException(ErroNaoEhRetorno());
  TRUDaBoleto& b = RUDaBoleto();
  TRUDaCedente& c = Cedente();

  const std::string nome = Trim(Col(h, 47, 30));
  const std::string agencia = Trim(Col(h, 27, 4));
  const std::string digitoAgencia = Col(h, 31, 1);
  const std::string conta = Trim(Col(h, 32, 8));
  const std::string digitoConta = Col(h, 40, 1);
  const std::string convenio = convenio7 ? Trim(Col(h, 150, 7)) : Trim(Col(h, 41, 6));
  b.NumeroArquivo = static_cast<int>(StrToIntDef(Col(h, 101, 7), 0));
  b.DataArquivo = ParseDDMMYY(Col(h, 95, 6));

  // Runs before the assignor is filled and the list is cleared, so an exception here leaves both
  // as they were; the file number and date are already stored by then.
  ValidarDadosRetorno(agencia, conta);
  if (b.LeCedenteRetorno) {
    c.Nome = nome;
    c.SetAgencia(agencia);
    c.AgenciaDigito = Trim(digitoAgencia);
    c.SetConta(conta);
    c.ContaDigito = Trim(digitoConta);
    c.CodigoCedente = convenio;
    c.Convenio = convenio;
  }

  b.ListadeBoletos().Clear();
  // The destructor sets the size back to 10 on every way out, including an exception from the
  // loop. It writes that fixed number, not the value found on entry.
  struct Restaurar {
    TRUDaBancoClass& banco;
    ~Restaurar() { banco.TamanhoMaximoNossoNum = 10; }
  } restaurar{*this};
  TamanhoMaximoNossoNum = convenio7 ? 20 : 11;

  TOcorrenciasRetorno ocorrencias(*this);

  // Leaves out the first and the last line: with four lines, i takes 1 and 2.
  for (std::size_t i = 1; i + 1 < retorno.size(); ++i) {
    try {
      const std::string_view l = retorno[i];
      const char tipo = l.empty() ? ' ' : l[0];
      // Skipped before CriarTituloNaLista, so that other record types leave no empty title in the
      // list.
      if (!(tipo == '1' || (convenio7 && tipo == '7'))) continue;
      TRUDaTitulo& t = b.CriarTituloNaLista();
      t.SeuNumero = convenio7 ? Col(l, 39, 25) : Col(l, 38, 25);
      t.NumeroDocumento = Col(l, 117, 10);
      const int codigo = static_cast<int>(ColInteiro(l, 109, 2, 0));
      t.OcorrenciaOriginal.Tipo = ocorrencias.Tipo(codigo);
      // A settlement code is stored as the file has it for long agreements and without its leading
      // zero for short ones: code 6 gives "06" or "6".
      if ((codigo >= 5 && codigo <= 8) || codigo == 15 || codigo == 46) {
        t.CodigoLiquidacao = convenio7 ? Col(l, 109, 2) : std::to_string(codigo);
        t.CodigoLiquidacaoDescricao = ocorrencias.Descricao(codigo);
      }
      // Codes 5 to 8 also belong to the settlement test above, so such a line gets both a
      // settlement code and a motive.
      const bool rejeicao =
          (codigo >= 2 && codigo <= 10) || (!convenio7 && regras.motivosAcima85 && codigo >= 85);
      if (rejeicao) {
        const std::string motivo = convenio7 ? Col(l, 87, 2) : Col(l, 81, 2);
        const int numero = convenio7 ? static_cast<int>(StrToIntDef(motivo, 0)) : static_cast<int>(StrToInt(motivo));
        t.MotivoRejeicaoComando.push_back(motivo);
        t.DescricaoMotivoRejeicaoComando.push_back(ocorrencias.Motivo(t.OcorrenciaOriginal.Tipo, numero));
      }
      t.DataOcorrencia = ColDDMMYY(l, 111);
      t.SetVencimento(ColDDMMYY(l, 147));
      t.SetValorDocumento(ValorCentavos(l, 153, 13));
      t.ValorIOF = ValorCentavos(l, 215, 13);
      t.ValorAbatimento = ValorCentavos(l, 228, 13);
      t.ValorDesconto = ValorCentavos(l, 241, 13);
      t.ValorRecebido = ValorCentavos(l, 254, 13);
      t.ValorMoraJuros = ValorCentavos(l, 267, 13);
      t.ValorOutrosCreditos = ValorCentavos(l, 280, 13);
      t.ValorDespesaCobranca = ValorCentavos(l, 182, 7);
      t.ValorOutrasDespesas = ValorCentavos(l, 189, 13);
      // Must precede the nosso número, because the wallet just stored helps to choose its columns.
      t.SetCarteira(Col(l, 107, 2));
      if (convenio7)
        t.SetNossoNumero(Col(l, 71, 10));
      else if (regras.nossoNumeroCurtoPelaCarteira && CalcularTamMaximoNossoNumero(t.Carteira(), "", convenio) != 11)
        t.SetNossoNumero(Col(l, 69, 5));
      else
        t.SetNossoNumero(Col(l, 63, 11));
      if (ColInteiro(l, 176, 6, 0) != 0) t.DataCredito = ColDDMMYY(l, 176);
    } catch (const ERUDaBoletoException& e) {
      throw ERUDaBoletoException(ErroNaLinha(e.what(), i));
    }
  }
}

}  // namespace boleto
