/*
 * Builds the configuration records that fit the shared person screen to suppliers (table tforn)
 * and to carriers (table ttransp). Each accessor fills its record on the first call and returns a
 * reference to that same constant object from then on, so a caller may keep the reference. TF_Forn
 * hands the supplier record to its CadastroPessoa base, which is how the table, titles and message
 * texts reach the screen.
 */
#include "registry/suppliers/CadastrosFornecedor.h"

namespace fornecedores {

namespace {

// Both registries ask the supplier's question before an alteration.
const char* kPergunta =
    "Atenção leia como funciona a Alteração de um Fornecedor.\r\r- Modificar um Fornecedor pode implicar em como o "
    "sistema se comporta.\r- No lancamento de compras, lancamento de nota complementar e contas a pagar.\r\r"
    "Confirma a alteração do registro?";

}  // namespace

const equipe::Cadastro& CadastroFornecedor() {
  // The lambda runs once, on the first call. Its inner k is a separate object that hides the
  // static one while the fields are set, and the static becomes const as soon as it is returned.
  static const equipe::Cadastro k = [] {
    equipe::Cadastro k;
    k.tabela = "tforn";
    k.entidade = "Fornecedor";
    k.formulario = "TF_Forn";
    k.tipoBloqueio = "Forn";
    k.titulo = "Cadastro de Fornecedores";
    k.relatorio = "TF_RForn";
    k.tituloLista = "Listagem de Fornecedores";
    k.perguntaAlteracao = kPergunta;
    k.recusaExclusao =
        "Ação: Tentativa de excluir o Fornecedor.\r\rErro: este Fornecedor não pode ser excluido, pois existem outros "
        "registros relacionados a ele lancados no sistema.\r\rSolução: Verifique o Lancamento de Compras, Lancamento "
        "de Nota Complementar e Contas a Pagar.\r\rDica: Voce pode marcar este Fornecedor como Inativo para que ele "
        "não apareca mais nas listas de Fornecedores fora daqui, fazendo isso o historico dele sera mantido e podera "
        "ser consultado sempre que quiser.";
    k.temUsuario = false;
    return k;
  }();
  return k;
}

const equipe::Cadastro& CadastroTransportadora() {
  static const equipe::Cadastro k = [] {
    equipe::Cadastro k;
    k.tabela = "ttransp";
    k.entidade = "Fornecedor";  // the carrier screen's messages name the supplier
    k.formulario = "TF_Transp";
    k.tipoBloqueio = "Transp";
    k.titulo = "Cadastro de Transportadoras";
    k.relatorio = "TF_RTransp";
    k.tituloLista = "Listagem de Transportadoras";
    k.perguntaAlteracao = kPergunta;
    k.recusaExclusao =
        "Ação: Tentativa de excluir a Transportadora.\r\rErro: esta Transportadora não pode ser excluido, pois existem "
        "outros registros relacionados a ele lancados no sistema.\r\rSolução: Verifique o Lancamento de Vendas, "
        "Lancamento de Orcamento e Lancamento de Nota Complementar.\r\rDica: Voce pode marcar esta Transportadora como "
        "Inativa para que ela não apareca mais nas listas de Transportadoras fora daqui, fazendo isso o historico dela "
        "sera mantido e podera ser consultado sempre que quiser.";
    k.temUsuario = false;
    // Set for carriers alone; the supplier record leaves this field at the default of
    // equipe::Cadastro.
    k.cnpjPorTela = true;
    return k;
  }();
  return k;
}

}  // namespace fornecedores
