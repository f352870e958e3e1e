// Banco Votorantim code tables: return occurrences, their texts, remittance movements
// read back and the rejection-reason texts.
#include "boleto/banks/RUDaBancoVotorantim.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;

// Read in both directions: CodOcorrenciaToTipo looks up the code, TipoOcorrenciaToCod the type.
// Codes are unique, but 18 and 24 share one type, so the reverse lookup is ambiguous for that type
// and is settled in TipoOcorrenciaToCod before the table is consulted. Another row with a repeated
// type would need the same treatment.
const tabela::CodigoTipo kRetorno[] = {
    {2, TO::toRetornoRegistroConfirmado},
    {3, TO::toRetornoRegistroRecusado},
    {6, TO::toRetornoLiquidado},
    {7, TO::toRetornoLiquidadoParcialmente},
    {8, TO::toRetornoLiquidadoEmCartorio},
    {9, TO::toRetornoBaixaAutomatica},
    {12, TO::toRetornoAbatimentoConcedido},
    {14, TO::toRetornoVencimentoAlterado},
    {16, TO::toRetornoInstrucaoRejeitada},
    {18, TO::toRetornoConfAlteracaoDiasBaixaAutomatica},
    {19, TO::toRetornoConfInstrucaoProtesto},
    {20, TO::toRetornoConfInstrucaoSustacaoProtesto},
    {21, TO::toRetornoConfInstrucaoNaoProtestar},
    {22, TO::toRetornoConfInstrucaoNaoBaixarAutomaticamente},
    {23, TO::toRetornoEncaminhadoACartorio},
    {24, TO::toRetornoConfAlteracaoDiasBaixaAutomatica},
    {25, TO::toRetornoConfirmacaoCancelamentoBaixaAutomatica},
    {26, TO::toRetornoConfirmacaoAlteracaoValorNominal},
    {27, TO::toRetornoConfirmacaoAlteracaoValorMinimoOuPercentual},
    {28, TO::toRetornoConfirmacaoAlteracaoValorMaximoOuPercentual},
    {29, TO::toRetornoConfirmacaoAlteracaoValorpercentualMinimoMaximo},
    {32, TO::toRetornoBaixaPorProtesto},
    {33, TO::toRetornoConfirmacaoProtesto},
    {34, TO::toRetornoConfirmacaoSustacao},
    {35, TO::toRetornoProtestoSustadoJudicialmente},
    {47, TO::toRetornoTransferenciaCarteira},
    {48, TO::toRetornoAlteracaoPercentualMinimoMaximo},
    {49, TO::toRetornoAlteracaoPercentualMinimo},
    {50, TO::toRetornoAlteracaoPercentualMaximo},
    {51, TO::toRetornoAlteracaoQuantidadeParcela},
};

// Holds the same codes as kRetorno, row for row. A code added there needs its text here too, or
// TipoOcorrenciaToDescricao returns an empty string for it.
const tabela::CodigoTexto kTextos[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {6, "06-LIQUIDAÇÃO NORMAL"},
    {7, "07-LIQUIDAÇÃO PARCIAL"},
    {8, "08-LIQUIDAÇÃO EM CARTÓRIO"},
    {9, "09-BAIXA SIMPLES"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {16, "16-INSTRUÇÕES REJEITADAS"},
    {18, "18-CONFIRMAÇÃO DA INSTRUÇÃO DE ALTERAÇÃO DE DIAS PARA BAIXA AUTOMATICA"},
    {19, "19-CONFIRMAÇÃO DA INSTRUÇÃO DE PROTESTO"},
    {20, "20-CONFIRMAÇÃO DA INSTRUÇÃO DE SUSTAÇÃO DE PROTESTO"},
    {21, "21-CONFIRMAÇÃO DA INSTRUÇÃO DE NÃO PROTESTAR"},
    {22, "22-CONFIRMAÇÃO DA INSTRUÇÃO DE NÃO BAIXAR AUTOMATICAMENTE"},
    {23, "23-PROTESTO ENVIADO A CARTÓRIO"},
    {24, "24-CONFIRMAÇÃO DE ALTERAÇÃO DE DIAS PARA BAIXA AUTOMATICA"},
    {25, "25-CONFIRMAÇÃO DE CANCELAMENTO DE BAIXA AUTOMATICA"},
    {26, "26-CONFIRMAÇÃO DE ALTERAÇÃO DO VALOR NOMINAL"},
    {27, "27-CONFIRMAÇÃO DE ALTERAÇÃO DE VALOR/PERCENTUAL MINIMO"},
    {28, "28-CONFIRMAÇÃO DE ALTERAÇÃO DE VALOR/PERCENTUAL MAXIMO"},
    {29, "29-CONFIRMAÇÃO DE ALTERAÇÃO DE VALOR/PERCENTUAL MÍNIMO E MAXIMO"},
    {32, "32-BAIXA POR TER SIDO PROTESTADO"},
    {33, "33-CONFIRMAÇÃO DE PROTESTO"},
    {34, "34-CONFIRMAÇÃO DE SUSTAÇÃO"},
    {35, "35-PROTESTO SUSTADO JUDICIALMENTE"},
    {47, "47-TRANSFERÊNCIA DE CARTEIRA"},
    {48, "48-ALTERAÇÃO DE PERCENTUAL MÍNIMO/ MÁXIMO"},
    {49, "49-ALTERAÇÃO DE PERCENTUAL MÍNIMO"},
    {50, "50-ALTERAÇÃO DE PERCENTUAL MÁXIMO"},
    {51, "51-ALTERAÇÃO DA QUANTIDADE DE PARCELAS"},
};

// Used only to read a code back into a type. Two pairs of codes share a type: 6 and 8 both become
// the due-date change, 9 and 18 both the cancelled instruction. It does not mirror the switch in
// GerarRegistroTransacao400: that one writes "06" for toRemessaProrrogarVencimento, which is read
// back here as toRemessaAlterarVencimento. Code 1 has no row and relies on the fallback of
// CodOcorrenciaToTipoRemessa.
const tabela::CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {8, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarExclusivoCliente},
    {9, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {10, TO::toRemessaNaoProtestar},
    {11, TO::toRemessaAlterarNumeroDiasBaixa},
    {12, TO::toRemessaAlterarValorMinimo},
    {13, TO::toRemessaAlterarValorMaximo},
    {14, TO::toRemessaAlterarValorMinimoMaximo},
    {15, TO::toRemessaAlteracaoQuantidadeParcela},
    {36, TO::toRemessaProtestarUrgente},
    {48, TO::toRemessaRegistrarDireta},
};

// Reasons for occurrence 16. They are kept apart from the refused-entry reasons because a number
// belongs to its occurrence: 4 has a text for a refused entry and none here, while 36 is the other
// way round.
const tabela::CodigoTexto kInstrucaoRejeitada[] = {
    {36, "036-ABATIMENTO: VALOR DE ABATIMENTO INVÁLIDO"},
    {37, "037-ALTERAÇÃO DE VALOR: VALOR NOMINAL INVÁLIDO"},
    {38, "038-PRORROGAÇÃO: DATA DE PRORROGAÇÃO INVÁLIDA"},
    {39, "039-ALTERAÇÃO DE VENCIMENTO: DATA DE VENCIMENTO MENOR QUE A DATA ATUAL OU INVÁLIDA"},
    {40, "040-ALTERAÇÃO DE VALOR MINIMO: VALOR MINIMO INVÁLIDO"},
    {41, "041-ALTERAÇÃO DE VALOR MAXIMO: VALOR MAXIMO INVÁLIDO"},
    {42, "042-ALTERAÇÃO DE VALOR MINIMO E MAXIMO: VALOR MINIMO E/O MAXIMO INVÁLIDO(S)"},
    {43, "043-BAIXA: TITULO JÁ BAIXADO, LIQUIDADO, COM INSTRUÇAÕ DE PROTESTO OU RECUSADA PELO BANCO"},
    {44, "044-ALTERAÇÃO DE BAIXA AUTOMATICA: NUMERO DE DIAS PARA BAIXA AUTOMÁTICA INVÁLIDO"},
    {45, "045-NÃO PROTESTAR: TITULO SEM INSTRUÇÃO DE PROTESTO OU BAIXADO/LIQUIDADO"},
    {46, "046-SUSTAR PROTESTO: SUSTAÇÃO DE PROTESTO NÃO PERMITIDA PARA O TITULO"},
    {47, "047-NÃO BAIXAR AUTOMATICAMENTE: TITULO SEM INSTRUÇÃO E BAIXA AUTOMÁTICA OU JÁ BAIXADO/LIQUIDADO"},
    {48, "048-RECUSADO CARTÓRIO: RECUSADO CARTÓRIO SEM CUSTAS"},
    {49, "049-RECUSADO CARTÓRIO: RECUSADO CARTÓRIO COM CUSTAS"},
    {51, "051-PROTESTO RECUSADO: PROTESTO RECUSADO PELO CARTÓRIO"},
    {52, "052-QUANTIDADE DE PARCELAS INVÁLIDA: QUANTIDADE DE PARCELAS INVÁLIDA"},
};
// Refused entries: the rows whose wording is known.
const tabela::CodigoTexto kRegistroRecusado[] = {
    {1, "001-VALOR DO ABATIMENTO INVÁLIDO"},
    {4, "004-CARTEIRA INVÁLIDA"},
    {7, "007-INAPTO CNPJ DO CEDENTE INAPTO"},
    {9, "009-MENSAGEM DE COBRANÇA EM BRANCO OU INVÁLIDA PARA REGISTRO DO TIPO 7"},
    {23, "023-NOSSO NÚMERO JÁ REGISTRADO OU INVÁLIDO"},
    {26, "026-OCORRÊNCIA INVÁLIDA"},
    {29, "029-SEU NUMERO EM BRANCO"},
    {43, "043-TITULO JÁ BAIXADO, LIQUIDADO, COM INSTRUÇÃO DE PROTESTO OU RECUSADA PELO BANCO"},
    {50, "050-CONVÊNIO SEM CÓDIGO DO BOLETO PERSONALIZADO CADASTRADO OU CÓDIGO INFORMADO DIFERENTE DO CADASTRADO"},
    {53, "053-ARQUIVO EXCEDEU A QUANTIDADE DE LINHAS PERMITIDAS"},
    {54, "054-CONVENIO NÃO PERMITE MENSAGEM PERSONALIZADA"},
};

// N is deduced from the array, so one function serves both reason tables whatever their length. A
// code without a row still yields readable text that keeps the number: 5 looked up among the
// refused entries gives "005 - Outros Motivos".
template <std::size_t N>
std::string motivo(const tabela::CodigoTexto (&t)[N], int codigo) {
  const char* texto = tabela::Texto(t, codigo);
  return texto != nullptr ? texto : IntZero(codigo, 3) + " - Outros Motivos";
}

}  // namespace

// The variable starts without a value and is read only when the lookup reports a match; codes
// without a row, such as 0 from an unreadable field, become toRetornoOutrasOcorrencias.
TO TRUDaBancoVotorantim::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kRetorno, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// Goes from type to two-digit code, with "02" for a type that has no row. Callers therefore cannot
// tell an unknown type from a confirmed registration by the result alone.
std::string TRUDaBancoVotorantim::TipoOcorrenciaToCod(TO v) {
  // Two rows of kRetorno carry this type, 18 and 24; answering here fixes the result at "24"
  // whatever the order of the rows.
  if (v == TO::toRetornoConfAlteracaoDiasBaixaAutomatica) return "24";
  // No row of kRetorno has this type, so without this line it would fall through to "02".
  if (v == TO::toRetornoConfInstrucaoAlteracaoDiasBaixaAutomatica) return "18";
  std::string codigo;
  return tabela::Codigo(kRetorno, v, codigo) ? codigo : "02";
}

// Goes through the code instead of keeping a second table by type: toRetornoLiquidado gives "06",
// then 6, then "06-LIQUIDAÇÃO NORMAL". The "02" fallback carries over, so a type without a row is
// described as "02-ENTRADA CONFIRMADA".
std::string TRUDaBancoVotorantim::TipoOcorrenciaToDescricao(TO v) {
  const char* texto = tabela::Texto(kTextos, static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0)));
  return texto != nullptr ? texto : "";
}

// The type decides which table gives the number its meaning; with 43, for example, each table has
// its own wording. Types other than these two have no reasons and give an empty string.
std::string TRUDaBancoVotorantim::CodMotivoRejeicaoToDescricao(TO v, int codigo) {
  if (v == TO::toRetornoInstrucaoRejeitada) return motivo(kInstrucaoRejeitada, codigo);
  if (v == TO::toRetornoRegistroRecusado) return motivo(kRegistroRecusado, codigo);
  return {};
}

// Codes without a row count as a plain registration. That is how "01", which the remittance writes
// by default, finds its way back to toRemessaRegistrar.
TO TRUDaBancoVotorantim::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

}  // namespace boleto
