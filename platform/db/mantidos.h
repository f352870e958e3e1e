#pragma once
// Statements a connection keeps prepared while a holder lives. By default a statement is
// kept only for the transaction it runs in; while a MantemPreparados of the connection
// exists, every statement it runs with parameters is prepared on the server once (up to
// the same limit as a transaction's) and run again from there, transaction or not. A
// screen that runs the same lookups at every key and every sale (the counter) holds one
// for its life. The statements go when the connection runs its next statement after the
// last holder has gone, or when it closes.
//
//   db::MantemPreparados preparados_{conn};   // a member of the screen
namespace db {

class Connection;

class MantemPreparados {
 public:
  explicit MantemPreparados(Connection& c);
  ~MantemPreparados();
  MantemPreparados(const MantemPreparados&) = delete;
  MantemPreparados& operator=(const MantemPreparados&) = delete;

 private:
  const Connection* c_;
};

}  // namespace db
