// C6BANK code tables: return occurrences, remittance movements and reason texts.
#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RUDaBancoC6.h"
#include "boleto/banks/TabelaCodigos.h"

namespace boleto {

namespace {

using TO = TRUDaTipoOcorrencia;
using tabela::CodigoTexto;
using tabela::CodigoTipo;
using tabela::Ocorrencia;

// The table is read both ways: a return code gives a type, and a type gives back its code and
// text. Each type stands in one row, so the way back from type to code has a single answer; a
// second row for a listed type would make that answer ambiguous. Codes without a row, such as 11
// or 18, end in the fallbacks of the methods below.
const Ocorrencia kOcorrencias[] = {
    {2, TO::toRetornoRegistroConfirmado, "02-Entrada Confirmada"},
    {3, TO::toRetornoRegistroRecusado, "03-Entrada Rejeitada"},
    {4, TO::toRetornoAlteracaoDadosNovaEntrada, "04-Alteração de Dados (Entrada)"},
    {5, TO::toRetornoAlteracaoDadosBaixa, "05-Alteração de Dados (Baixa)"},
    {6, TO::toRetornoLiquidado, "06-Liquidação Normal"},
    {7, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro, "07-Liquidação após Baixa"},
    {8, TO::toRetornoLiquidadoEmCartorio, "08-Liquidação em Cartório"},
    {9, TO::toRetornoBaixaSimples, "09-Baixa Simples"},
    {10, TO::toRetornoBaixadoViaArquivo, "10-Baixa comandada do cliente arquivo"},
    {12, TO::toRetornoAbatimentoConcedido, "12-Abatimento Concedido"},
    {13, TO::toRetornoAbatimentoCancelado, "13-Abatimento Cancelado"},
    {14, TO::toRetornoVencimentoAlterado, "14-Vencimento Alterado"},
    {15, TO::toRetornoBaixaRejeitada, "15-Baixa rejeitada"},
    {16, TO::toRetornoInstrucaoRejeitada, "16-Instrução rejeitada"},
    {17, TO::toRetornoAlteracaoDadosRejeitados, "17-Alterações de dados rejeitados"},
    {19, TO::toRetornoRecebimentoInstrucaoProtestar, "19-Confirma instrução de protesto"},
    {20, TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20-Confirma instruão de sustação de protesto"},
    {21, TO::toRetornoRecebimentoInstrucaoNaoProtestar, "21-Confirma instrução de não protestar"},
    {23, TO::toRetornoEncaminhadoACartorio, "23-Protesto enviado a cartório"},
    {32, TO::toRetornoBaixaPorProtesto, "32-Baixa por ter sido protestado"},
    {35, TO::toRetornoAlegacaoDoSacado, "35-Alegações do sacado"},
    {36, TO::toRetornoCustasEdital, "36-Custas de Edital"},
    {37, TO::toRetornoCustasSustacaoJudicial, "37-Custas de sustação judicial"},
    {38, TO::toRetornoTituloSustadoJudicialmente, "38-Título sustado judicialmente"},
    {65, TO::toRetornoChequePendenteCompensacao, "65-Pagamento com Cheque - Aguardando compensação"},
    {69, TO::toRetornoChequeDevolvido, "69-Cancelamento de Liquidação por Cheque Devolvido"},
    {71, TO::toRetornoDevolvidoPeloCartorio, "71-Protesto cancelado pelo Cartório"},
    {75, TO::toRetornoLiquidadoParcialmente, "75-Pagamento Parcial"},
    {90, TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "90-Instrução de Protesto Rejeitada"},
    {95, TO::toRetornoAlteracaoUsoCedente, "95-Troca Uso Empresa"},
    {96, TO::toRetornoTarifaExtratoPosicao, "96-Emissão Extrato Mov. Carteira"},
    {97, TO::toRetornoDespesasSustacaoProtesto, "97-Tarifa de sustação de protesto"},
    {98, TO::toRetornoDespesasProtesto, "98-Tarifa de protesto"},
    {99, TO::toRetornoCustasProtesto, "99-Custas de protesto"},
};

// Code 1 has no row. The two remittance lookups cover it with their fallbacks: code 1 becomes
// toRemessaRegistrar, and a type that is not listed becomes "01".
const CodigoTipo kRemessa[] = {
    {2, TO::toRemessaBaixar},
    {4, TO::toRemessaConcederAbatimento},
    {5, TO::toRemessaCancelarAbatimento},
    {6, TO::toRemessaAlterarVencimento},
    {7, TO::toRemessaAlterarUsoEmpresa},
    {9, TO::toRemessaProtestar},
    {10, TO::toRemessaNaoProtestar},
    {18, TO::toRemessaCancelarInstrucaoProtestoBaixa},
    {19, TO::toRemessaCancelarInstrucaoProtesto},
    {31, TO::toRemessaOutrasOcorrencias},
    {34, TO::toRemessaBaixaporPagtoDiretoCedente},
    {90, TO::toRemessaOutrasAlteracoes},
};

// Reason texts of the bank's registration service, by occurrence type.
struct Motivos {
  // The occurrence type under which the list is searched.
  TO tipo;
  // Points into one of the static tables below and owns nothing, so it stays valid for the whole
  // run.
  const CodigoTexto* inicio;
  // The search stops at this count, because the tables carry no end marker.
  std::size_t n;
};

const CodigoTexto kAlegacao[] = {{9238, "9238-Pagador Rejeita Boleto"}, {9239, "9239-Pagador Aceita Boleto"}};
// Code 9052 also stands in kGeral with another text. The list of the type is searched first, so a
// rejected change reads "Data de desconto 2 inválida", while a type without its own 9052 reads
// "Data de desconto inválida".
const CodigoTexto kAlteracaoRejeitada[] = {
    {9052, "9052-Data de desconto 2 inválida"},
    {9113, "9113-Não permitimos troca de carteira no evento de Alteração de Outros Dados"},
    {9250, "9250-Tipo de autorização para recebimento de valor divergente inválido"},
    {9253,
     "9253-Quantidade de pagamento parcial inválido, somente é permitido um valor maior ou igual a quantidade de "
     "pagamentos já recebido"},
    {9267,
     "9267-Não é permitido ter juros, multa, abatimento, desconto ou protesto tipo de título fatura de cartão de "
     "crédito"},
};
// Reason 0 is a real entry here and in kSustadoJudicialmente. For a type whose list lacks it,
// C6BANK's description becomes "0000 - Outros Motivos".
const CodigoTexto kBaixadoViaArquivo[] = {{0, "0000-Baixa comandada cliente arquivo"}};
const CodigoTexto kBaixaPorProtesto[] = {{9203, "9203-Baixa protestado"}};
const CodigoTexto kBaixaSimples[] = {{9202, "9202-Baixa decurso prazo - banco"},
                                     {9237, "9237-Baixa por outros motivos"}};
const CodigoTexto kCustasEdital[] = {{9207, "9207-Custas de edital"}};
const CodigoTexto kCustasProtesto[] = {{9206, "9206-Custas de protesto"}};
const CodigoTexto kCustasSustacao[] = {{9208, "9208-Custas de sustação de protesto"}};
const CodigoTexto kDespesasProtesto[] = {{9205, "9205-Tarifa de protesto"}};
const CodigoTexto kDespesasSustacao[] = {{9204, "9204-Tarifa de sustacao de protesto"}};
const CodigoTexto kProtestoRejeitado[] = {
    {9108, "9108-Título pertence a uma espécie que não pode ser protestada"},
    {9109, "9109-Protesto não permitido para título com moeda diferente de real"},
    {9110, "9110-Cep do sacado não atendido pelos cartórios cadastrados"},
};
const CodigoTexto kLiquidado[] = {
    {9105, "9105-Crédito retido"},
    {9210, "9210-Liquidação em cheque"},
    {9216, "9216-Liquidação no guichê de caixa em dinheiro"},
    {9217, "9217-Liquidação em banco correspondente"},
    {9218, "9218-Liquidação por compensação eletrônica"},
    {9219, "9219-Liquidação por conta"},
    {9223, "9223-Liquidação por STR"},
};
// The same entries as kLiquidado except 9210. A partial payment with reason 9210 therefore finds
// no text here or in kGeral and is described as "9210 - Outros Motivos".
const CodigoTexto kLiquidadoParcialmente[] = {
    {9105, "9105-Crédito retido"},
    {9216, "9216-Liquidação no guichê de caixa em dinheiro"},
    {9217, "9217-Liquidação em banco correspondente"},
    {9218, "9218-Liquidação por compensação eletrônica"},
    {9219, "9219-Liquidação por conta"},
    {9223, "9223-Liquidação por STR"},
};
const CodigoTexto kLiquidadoEmCartorio[] = {{9201, "9201-Liquidação em cartório"}};
const CodigoTexto kExtrato[] = {{9213, "9213-Tarifa de manutenção de título vencido"},
                                {9222, "9222-Emissão extrato mov. carteira"}};
const CodigoTexto kSustadoJudicialmente[] = {{0, "0000-Título sustado judicialmente"}};
const CodigoTexto kRegistroRecusado[] = {
    {9000, "9000-Data vencimento menor que o prazo de aceitação do título"},
    {9021, "9021-Digito do nosso numero inválido"},
    {9052, "9052-Data de desconto 2 inválida"},
    {9090, "9090-Entrada - nosso número já está sendo utilizado para mesmo banco/conta"},
    {9236, "9236-Recusado - Outros Motivos"},
    {9999, "9999-Cep do sacado inválido"},
};
// Searched last and for every occurrence type, including types that have no list of their own.
const CodigoTexto kGeral[] = {
    {9024, "9024-Identificação do título inválida"},
    {9045,
     "9045-Campo nosso numero deve ter um valor de, no máximo , 10 digitos quando a carteira de cobrança não é "
     "direta"},
    {9052, "9052-Data de desconto inválida"},
    {9059, "9059-Código de ocorrência inválida ou inexistente"},
    {9224, "9224-Carteira do Tipo G não pode inserir titulos"},
};

// Takes the table by reference so that the compiler deduces its length. A row added to a table is
// then counted without touching kMotivos; a plain pointer parameter would lose the size.
template <std::size_t N>
constexpr Motivos lista(TO tipo, const CodigoTexto (&t)[N]) {
  return {tipo, t, N};
}

// Ties each list to its type. A new reason table has no effect until it gets a row here. The
// search visits every row with a matching type, so the order of the rows matters only if two rows
// of one type hold the same code.
const Motivos kMotivos[] = {
    lista(TO::toRetornoAlegacaoDoSacado, kAlegacao),
    lista(TO::toRetornoAlteracaoDadosRejeitados, kAlteracaoRejeitada),
    lista(TO::toRetornoBaixadoViaArquivo, kBaixadoViaArquivo),
    lista(TO::toRetornoBaixaPorProtesto, kBaixaPorProtesto),
    lista(TO::toRetornoBaixaSimples, kBaixaSimples),
    lista(TO::toRetornoCustasEdital, kCustasEdital),
    lista(TO::toRetornoCustasProtesto, kCustasProtesto),
    lista(TO::toRetornoCustasSustacaoJudicial, kCustasSustacao),
    lista(TO::toRetornoDespesasProtesto, kDespesasProtesto),
    lista(TO::toRetornoDespesasSustacaoProtesto, kDespesasSustacao),
    lista(TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, kProtestoRejeitado),
    lista(TO::toRetornoLiquidado, kLiquidado),
    lista(TO::toRetornoLiquidadoParcialmente, kLiquidadoParcialmente),
    lista(TO::toRetornoLiquidadoEmCartorio, kLiquidadoEmCartorio),
    lista(TO::toRetornoTarifaExtratoPosicao, kExtrato),
    lista(TO::toRetornoTituloSustadoJudicialmente, kSustadoJudicialmente),
    lista(TO::toRetornoRegistroRecusado, kRegistroRecusado),
};

}  // namespace

// Goes from type to code and from code to text, so it shares the fallback of TipoOcorrenciaToCod:
// a type without a row yields code 2 and the text "02-Entrada Confirmada".
std::string TRUDaBancoC6::TipoOcorrenciaToDescricao(TO v) {
  const int codigo = static_cast<int>(StrToIntDef(TipoOcorrenciaToCod(v), 0));
  const char* texto = tabela::Texto(kOcorrencias, codigo);
  return texto != nullptr ? texto : "";
}

// The local is left unset when the code has no row, so it is read only after a successful lookup.
// Code 6 gives toRetornoLiquidado; code 11 gives toRetornoOutrasOcorrencias.
TO TRUDaBancoC6::CodOcorrenciaToTipo(int codigo) {
  TO tipo;
  return tabela::Tipo(kOcorrencias, codigo, tipo) ? tipo : TO::toRetornoOutrasOcorrencias;
}

// The fallback is a real code, so a caller cannot tell from the result alone whether the type was
// listed.
std::string TRUDaBancoC6::TipoOcorrenciaToCod(TO v) {
  std::string codigo;
  return tabela::Codigo(kOcorrencias, v, codigo) ? codigo : "02";
}

// On failure the output text is left untouched, so callers must test the result before using it
// and supply their own default.
bool MotivoRejeicaoRegistro(TO v, int motivo, std::string& texto) {
  for (const auto& m : kMotivos) {
    if (m.tipo != v) continue;
    for (std::size_t i = 0; i < m.n; ++i)
      if (m.inicio[i].codigo == motivo) {
        texto = m.inicio[i].texto;
        return true;
      }
  }
  // Reached only when no list of the type has the code, which lets a specific text win over the
  // general one.
  if (const char* geral = tabela::Texto(kGeral, motivo)) {
    texto = geral;
    return true;
  }
  return false;
}

// Never returns an empty text for an unknown reason: the code is padded to four digits to match
// the listed texts, so 12 becomes "0012 - Outros Motivos".
std::string TRUDaBancoC6::CodMotivoRejeicaoToDescricao(TO v, int motivo) {
  std::string texto;
  return MotivoRejeicaoRegistro(v, motivo, texto) ? texto : IntZero(motivo, 4) + " - Outros Motivos";
}

// Every code without a row, not just 1, is taken as a registration.
TO TRUDaBancoC6::CodOcorrenciaToTipoRemessa(int codigo) {
  TO tipo;
  return tabela::Tipo(kRemessa, codigo, tipo) ? tipo : TO::toRemessaRegistrar;
}

// Counterpart of the lookup above. Types without a remittance row, return types included, give
// "01".
std::string TRUDaBancoC6::TipoOcorrenciaToCodRemessa(TO v) {
  std::string codigo;
  return tabela::Codigo(kRemessa, v, codigo) ? codigo : "01";
}

}  // namespace boleto
